#include "editor/directory_chooser.h"

void ChooseDirectory() {}

void BuildDirectoryScreen() {}

void ResetDirectoryChooser() {}

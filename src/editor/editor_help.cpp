#include "editor/editor_help.h"

int EditorHelpPage = 0;

void InitEditorHelp() {
  EditorHelpPage = 0;
}

void ShowEditorHelp() {}

void DrawEditorHelpPage(int) {}

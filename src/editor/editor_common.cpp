#include "editor/editor_common.h"

#include "platform/pictures.h"
#include "program/program.h"

int BackgroundPattern = 1;

int ChooseBackgroundPattern() {
  BackgroundPattern = Random(PatternCount) + 1;
  return BackgroundPattern;
}

void InitEditorDirectory() {}

void ShowSaveFailed() {}

void ResetEditorCommon() {
  BackgroundPattern = 1;
}

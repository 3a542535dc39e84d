#include "editor/editor_common.h"
#include "editor/editor_help.h"
#include "editor/scenery_editor.h"
#include "support/resets.h"

KELVO_RESETS("editor", ResetEditorCommon, ResetSceneryEditor, InitEditorHelp);

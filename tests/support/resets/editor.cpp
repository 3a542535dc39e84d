/*
 * Registers the editor layer's resets; the help's init function serves as one.
 */
#include "editor/editor_common.h"
#include "editor/editor_help.h"
#include "support/resets.h"

KELVO_RESETS("editor", ResetEditorCommon, InitEditorHelp);

/*
 * Registers the platform layer's six resets, from data file to video, to be run in the order
 * listed.
 */
#include "platform/data_file.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "support/resets.h"

KELVO_RESETS("platform", ResetDataFileState, ResetFontState, ResetKeyboardState, ResetMouseState,
             ResetPicturesState, ResetVideoState);

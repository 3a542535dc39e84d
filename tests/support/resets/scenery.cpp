#include "scenery/room_store.h"
#include "scenery/scenery.h"
#include "support/resets.h"

KELVO_RESETS("scenery", ResetSceneryState, ResetRoomStore);

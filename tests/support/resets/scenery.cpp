/*
 * Registers the scenery layer's two resets, the room store's coming second.
 */
#include "scenery/scenery.h"

#include "scenery/room_store.h"
#include "support/resets.h"

KELVO_RESETS("scenery", ResetSceneryState, ResetRoomStore);

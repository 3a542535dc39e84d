/*
 * Registers the game layer's five resets, which run in the order listed here.
 */
#include "game/game.h"

#include "game/balls.h"
#include "game/room.h"
#include "game/status.h"
#include "game/worm.h"
#include "support/resets.h"

KELVO_RESETS("game", ResetBallsState, ResetGameState, ResetRoomState, ResetStatusState,
             ResetWormState);

#include "editor/room_info.h"

RoomInfoForm roomInfoForm;

void ResetRoomInfoForm() {
  roomInfoForm = RoomInfoForm{};
}

void EditRoomInfo() {}

void DrawRoomInfoRows() {
  roomInfoForm.formRedrawFlags &= 0xF0;
}

void SpeedUpHold() {
  if (roomInfoForm.holdDelay > 30) roomInfoForm.holdDelay = roomInfoForm.holdDelay / 4 * 3;
  roomInfoForm.holdCountdown = roomInfoForm.holdDelay;
}

#include "scenery/room_store.h"

RoomStore roomStore;
int editFieldPattern = 1;

void ResetRoomStore() {}
void ResetStore() {}
HeaderStatus ReadSceneryHeader() {
  return HeaderStatus::Unreadable;
}
void SelectEditRoom(std::uint16_t& n) {
  n = 0;
}
void ReleaseRoom(std::uint16_t) {}
std::uint16_t FindElement(int, int) {
  return 0;
}
std::uint16_t PutElement(WallElement) {
  return 0;
}
void RemoveElement(int, int) {}
void ClearRoom() {}
WallElement EditElement(std::uint16_t) {
  return {0, 0, 0};
}
void SetEditElement(std::uint16_t, WallElement) {}
std::uint16_t EditElementCount() {
  return 0;
}
std::span<std::uint8_t> CurrentEditInfo() {
  return {};
}
void InsertRoom(std::uint16_t) {}
void AppendRoom() {}
void DeleteRoom(std::uint16_t) {}
void SwapRooms(std::uint16_t, std::uint16_t) {}
bool SaveScenery() {
  return false;
}
int ElementTile(std::uint8_t kind) {
  return ElementPicture(kind);
}
void DrawEditElement(std::uint16_t) {}
void RedrawEditField() {}

#include "editor/room_editor.h"

RoomEditorState roomEditor;

void ResetRoomEditor() {
  roomEditor = RoomEditorState{};
}

void DrawEditorScreen() {}

void EditRooms(std::string_view baseName) {
  static_cast<void>(baseName);
  ResetRoomEditor();
}

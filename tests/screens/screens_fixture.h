// A VGA screen with the mouse in use, the button table and the line editor fresh, and the
// font and pictures loaded from the data directory when they have been built.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/host.h"
#include "host/testing.h"
#include "platform/font.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "screens/buttons.h"
#include "screens/line_edit.h"

class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AdapterKind = 1;
    VideoMode = 0x12;
    InitButtons();
    InitLineEdit();
    fontLoaded_ = DataFileExists("KFONT.VGA");
    if (fontLoaded_) LoadFont();
    if (DataFileExists("KPICT.VGA")) LoadPictures();
    TextRowHeight = 20;
    TextOriginX = TextOriginY = 0;
    SetVideoMode(VideoMode);
    InitMouse();  // the pointer's range follows the screen mode
  }

  static bool DataFileExists(const char* name) {
    return std::filesystem::exists(std::filesystem::path(KELVO_DATA_DIR) / name);
  }

  // The 16 x 20 pixels of text cell (column, row).
  static std::string CellPixels(int column, int row) {
    std::string pixels;
    const int x0 = 8 * (TextOriginX + 2 * column), y0 = TextOriginY + row * TextRowHeight;
    for (int y = y0; y < y0 + TextRowHeight; ++y)
      for (int x = x0; x < x0 + 16; ++x) pixels.push_back(static_cast<char>(GetPixel(x, y)));
    return pixels;
  }

  bool fontLoaded_ = false;
};

// Adapter choice, screen modes and the drawing primitives. Every operation changes the
// visible screen at once; pixels outside the screen are left out.
#pragma once

#include <cstdint>

extern std::uint8_t AdapterKind;  // 1 VGA, 2 EGA, 0 none found (only with /? or /H)
extern std::uint8_t VideoMode;    // 0x12 on VGA, 0x10 on EGA

void DetectAdapter();
std::uint8_t ProbeAdapter();
void SetVideoMode(std::uint8_t mode);
std::uint8_t GetVideoMode();
void SetPaletteRegister(std::uint8_t reg, std::uint8_t value);
// CRT display start address in bytes (80 per line); the death animation shakes with it.
void SetDisplayStart(std::uint16_t address);

void PutPixel(int x, int y, std::uint8_t colour);
void VLine(int x, int y1, int y2, std::uint8_t colour);
void HLine(int x1, int y, int x2, std::uint8_t colour);
void FillBox(int x1, int y1, int x2, int y2, std::uint8_t colour);
void DrawBox(int x1, int y1, int x2, int y2, std::uint8_t colour);
void DrawLine(int x1, int y1, int x2, int y2, std::uint8_t colour);

// The colour index of one screen pixel (for tests and effects that read the screen).
std::uint8_t GetPixel(int x, int y);

// Puts the module back in its state at program start (for tests that run in any order).
void ResetVideoState();

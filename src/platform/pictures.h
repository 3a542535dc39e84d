// The cell pictures: worm and frame pieces, balls, walls and fields, patterns.
#pragma once

#include <cstdint>

extern int PlayfieldX;           // grid origin in 8-pixel units; 5 at start
extern int PlayfieldY;           // grid origin in pixel lines; 40 at start
extern std::uint8_t TileHeight;  // 8 on VGA, 6 on EGA

// Number of pictures in each group (worm, ball, wall, pattern).
extern int WormPictureCount;
extern int BallPictureCount;
extern int WallPictureCount;
extern int PatternCount;

// Reads KPICT.VGA or KPICT.EGA (current directory, then the data directory); ends the
// program with the picture message (or exit code 100) when it cannot.
void LoadPictures();
void DrawWormPicture(int column, int row, int picture, std::uint8_t colour);
void DrawBallPicture(int column, int row, int picture, std::uint8_t colour);
void DrawWallPicture(int column, int row, int picture, std::uint8_t colour);
void DrawPattern(int column, int row, int picture, std::uint8_t colour);
void FillPattern(int column, int row, int lastDx, int lastDy, int picture, std::uint8_t colour);
void DrawFrame(int column, int row, int innerWidth, int innerHeight, std::uint8_t colour);
void DrawBarSlice(int column, int line, std::uint8_t colour);

// Puts the module back in its state at program start (for tests that run in any order).
void ResetPicturesState();

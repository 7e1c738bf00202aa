// Reads what the counter's window shows from its pixels alone: for each of
// the three columns and each of the 15 rows, how many card cells are in
// sight. Shared by the end-to-end test on Windows (a GDI capture of the real
// window) and by the tests of the portable build (the form's rendered
// client area), so both judge the display the way a player does.
//
// The counter's client area, as the main form lays it out: three columns of
// 80 x 319 pixels whose left edges are at x = 2, 92 and 182 and whose top
// edge is at y = 1 (Panel4 starts one pixel above the client area, the
// columns two pixels into it). Row a (1..15) of a column, which shows the
// card CardOfDisplayRow(a), starts at 21 * a - 20 inside it. A rank row holds up to four 20 x 20
// cells side by side at 0, 20, 40 and 60; a joker row one cell. Every cell has a black frame one
// pixel wide, and nothing else in a column is black along such a square, so a cell is counted where
// the frame is there.
#pragma once

#include <array>

#include "imaging/pixel_image.h"
#include "recognition/ranks.h"
#include "testing/table/game_table.h"

namespace qv::e2e {

inline constexpr int kColumnLeft[3] = {2, 92, 182};  // left opponent, unseen, right opponent
inline constexpr int kColumnTop = 1;
inline constexpr int kColumnWidth = 80;
inline constexpr int kCellSize = 20;
inline constexpr int kRows = 15;
// The smallest client area that holds all three columns.
inline constexpr int kMinClientWidth = 262;
inline constexpr int kMinClientHeight = 320;

// Whether a cell's frame lies with its top-left corner at (x, y): at least
// 9 in 10 of the 76 pixels of its outline dark. A pixel outside the image
// reads as invalid (red byte 255), so a cell cut off by the edge counts as
// not there.
inline bool CellFrameAt(const PixelImage& image, int x, int y) {
  const auto dark = [&image](int px, int py) {
    const Colour c = image.Pixel(px, py);
    return c != kInvalidColour && RedOf(c) < 80 && GreenOf(c) < 80 && BlueOf(c) < 80;
  };
  int count = 0;
  for (int i = 0; i < kCellSize; ++i) {
    count += dark(x + i, y) + dark(x + i, y + kCellSize - 1);
  }
  for (int i = 1; i < kCellSize - 1; ++i) {
    count += dark(x, y + i) + dark(x + kCellSize - 1, y + i);
  }
  return count * 10 >= 76 * 9;
}

// Cells in sight in row `row` (1..15) of column `column` (0 left, 1 middle,
// 2 right) of a client-area image whose top-left pixel is the client's.
inline int VisibleCells(const PixelImage& client, int column, int row) {
  if (column < 0 || column > 2 || row < 1 || row > kRows) return 0;
  const int x = kColumnLeft[column];
  const int y = kColumnTop + 21 * row - 20;
  int cells = 0;
  for (int slot = 0; slot < kColumnWidth / kCellSize; ++slot) {
    cells += CellFrameAt(client, x + slot * kCellSize, y);
  }
  return cells;
}

// The whole display in the form of the table's truth: Left, Unseen and
// Right by rank index - 1.
inline table::Truth ReadCounterPixels(const PixelImage& client) {
  table::Truth shown{};
  for (int row = 1; row <= kRows; ++row) {
    const int k = TallySlotOf(CardOfDisplayRow(row));
    shown.Left[k] = VisibleCells(client, 0, row);
    shown.Unseen[k] = VisibleCells(client, 1, row);
    shown.Right[k] = VisibleCells(client, 2, row);
  }
  return shown;
}

}  // namespace qv::e2e

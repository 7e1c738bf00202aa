// The input of the ticks fuzzer: a game window's picture and a few numbers,
// packed so that a fuzzer reaches card-like pictures quickly. Shared by the
// fuzz target (DecodeFrame) and the tool that turns sample screenshots into
// seeds (EncodeFrame).
//
// Layout: a header of kHeaderSize bytes, then a stream of two-byte pixel
// operations that fill the window's hand strip and then its table strip row
// by row (everything else of the window is table green, and so is whatever
// the stream leaves unfilled). A missing byte reads as 0.
//
//   header  0-1   window width  701 + n % 199
//           2-3   window height 601 + n % 199
//           4     flags (kFlag...)
//           5     card pitch     (forced hand-read state)
//           6     reference glyph height
//           7     hand line
//           8     table line
//           9     joker count (low 2 bits, 0..2), count seen left / right
//           10-11 the ticks: 2 bits each, four ticks per byte, so up to 8
//                 ticks (0 fast, 1 slow, 2 both, 3 none)
//           12-13 not used
//           14-25 four colours of the palette (red, green, blue)
//   stream  op, n: op bit 7: copy n + 1 pixels from the row above;
//                  op bit 6: copy the rest of the row and n more rows from
//                            the rows above;
//                  else palette colour op & 15, n + 1 pixels.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "capture/strips.h"
#include "imaging/pixel_image.h"
#include "testing/table/table_colours.h"

namespace qv::fuzz {

inline constexpr std::size_t kHeaderSize = 26;
// The largest window a frame describes.
inline constexpr int kMaxFrameWidth = 701 + 198;
inline constexpr int kMaxFrameHeight = 601 + 198;

inline constexpr std::uint8_t kFlagHandRead = 1;           // as after a dealt hand was read
inline constexpr std::uint8_t kFlagLandlordCardsDone = 2;  // the landlord's cards are done
inline constexpr std::uint8_t kFlagLeftTaken = 4;          // the left play was counted
inline constexpr std::uint8_t kFlagRightTaken = 8;         // the right play was counted
inline constexpr std::uint8_t kFlagDisarmed = 16;          // new-round detection disarmed
inline constexpr std::uint8_t kFlagCovered = 32;           // another window lies over a probe point
inline constexpr std::uint8_t kFlagMoves = 64;             // the window moves between ticks
inline constexpr std::uint8_t kFlagCloses = 128;           // the window closes before the last tick

// The fixed part of the palette: the colours of a game table and the
// binarisation's borderline cases; entries 12..15 come from the header.
inline constexpr std::array<Colour, 12> kFixedPalette = {
    table::kWhite,              // card face
    table::kCardBorder,         // card border
    MakeColour(0, 0, 0),        // black ink
    MakeColour(255, 0, 0),      // red ink
    table::kTableGreen,         // table
    table::kTableDarkGreen,     // dark table
    table::kCaptionBlue,        // caption
    MakeColour(101, 161, 161),  // just light
    MakeColour(100, 160, 160),  // neither light nor dark
    MakeColour(99, 140, 141),   // just dark
    MakeColour(181, 99, 99),    // just strong red
    MakeColour(180, 100, 100),  // neither
};
inline constexpr Colour kBackground = kFixedPalette[4];

struct Frame {
  int Width = 754;
  int Height = 683;
  std::uint8_t Flags = 0;
  int Pitch = 0;
  int RefGlyphHeight = 0;
  int HandLineY = 0;
  int TableLineY = 0;
  int JokerCount = 0;
  int LeftCountSeen = 0;
  int RightCountSeen = 0;
  std::vector<int> Ticks;  // 0 fast, 1 slow, 2 both
  // The window's picture from its top-left corner: Width x Height, or
  // larger where DecodeFrame reused a bigger one (only the strips are ever
  // read, and they lie where the frame's size puts them).
  PixelImage Window;
};

// The strips as rectangles of the window's own pixels.
inline std::array<Rect, 2> StripsOf(int width, int height) {
  const Rect window{0, 0, width, height};
  return {HandStripRect(window), TableStripRect(window)};
}

// Decodes into `f`, reusing the memory of its picture.
inline void DecodeFrame(const std::uint8_t* data, std::size_t size, Frame& f) {
  auto byte = [&](std::size_t i) -> std::uint8_t { return i < size ? data[i] : 0; };
  f.Ticks.clear();
  f.Width = 701 + (byte(0) | byte(1) << 8) % 199;
  f.Height = 601 + (byte(2) | byte(3) << 8) % 199;
  f.Flags = byte(4);
  f.Pitch = byte(5);
  f.RefGlyphHeight = byte(6) % 41;
  f.HandLineY = byte(7);
  f.TableLineY = byte(8) % 48;
  f.JokerCount = std::min(byte(9) & 3, 2);
  f.LeftCountSeen = (byte(9) >> 2) % 8;
  f.RightCountSeen = (byte(9) >> 5) % 8;
  for (std::size_t i = 10; i < 12; ++i) {
    for (int k = 0; k < 4; ++k) {
      const int tick = (byte(i) >> (2 * k)) & 3;
      if (tick != 3) f.Ticks.push_back(tick);
    }
  }
  std::array<Colour, 16> palette{};
  std::copy(kFixedPalette.begin(), kFixedPalette.end(), palette.begin());
  for (int k = 0; k < 4; ++k) {
    const std::size_t at = 14 + 3 * static_cast<std::size_t>(k);
    palette[12 + static_cast<std::size_t>(k)] = MakeColour(byte(at), byte(at + 1), byte(at + 2));
  }

  // Everything but the strips is table. A picture at least as large as this
  // frame, left by the last one decoded into `f`, keeps its size and needs
  // only this frame's strips drawn, and the rest of them cleared: nothing
  // else of it is ever read.
  if (f.Window.Width() < f.Width || f.Window.Height() < f.Height)
    f.Window.SetSize(f.Width, f.Height, kBackground);
  std::size_t pos = kHeaderSize;
  constexpr std::size_t kBpp = PixelImage::kBytesPerPixel;
  const std::vector<std::uint8_t> white(static_cast<std::size_t>(f.Width) * kBpp, 255);
  for (const Rect& strip : StripsOf(f.Width, f.Height)) {
    const std::size_t w = static_cast<std::size_t>(strip.Right - strip.Left);
    const int h = strip.Bottom - strip.Top;
    // The strip's row y, and the row above it (white above the first).
    auto row = [&](int y) { return f.Window.Row(strip.Top + y) + strip.Left * kBpp; };
    auto above = [&](int y) { return y == 0 ? white.data() : row(y - 1); };
    std::size_t x = 0;
    int y = 0;
    while (y < h && pos + 1 < size) {
      const std::uint8_t op = data[pos];
      std::size_t n = data[pos + 1] + 1u;
      pos += 2;
      if (op & 0x40) {
        for (std::size_t rows = 0; rows < n && y < h; ++rows, ++y, x = 0)
          std::memcpy(row(y) + x * kBpp, above(y) + x * kBpp, (w - x) * kBpp);
        continue;
      }
      const Colour c = palette[op & 15];
      const std::uint8_t bgr[3] = {static_cast<std::uint8_t>(BlueOf(c)),
                                   static_cast<std::uint8_t>(GreenOf(c)),
                                   static_cast<std::uint8_t>(RedOf(c))};
      while (n > 0 && y < h) {
        const std::size_t run = std::min(n, w - x);
        std::uint8_t* out = row(y) + x * kBpp;
        if (op & 0x80) {
          std::memcpy(out, above(y) + x * kBpp, run * kBpp);
        } else {
          // One pixel, then copies of what is done, doubling: a fuzzer
          // decodes thousands of strips a second.
          std::copy_n(bgr, kBpp, out);
          for (std::size_t done = kBpp; done < run * kBpp; done *= 2)
            std::memcpy(out + done, out, std::min(done, run * kBpp - done));
        }
        n -= run;
        x += run;
        if (x == w) {
          x = 0;
          ++y;
        }
      }
    }
    // What the stream leaves of the strip is table.
    if (y < h) {
      const int from = strip.Left + static_cast<int>(x);
      f.Window.FillRect(from, strip.Top + y, strip.Right, strip.Top + y + 1, kBackground);
      f.Window.FillRect(strip.Left, strip.Top + y + 1, strip.Right, strip.Bottom, kBackground);
    }
  }
}

inline Frame DecodeFrame(const std::uint8_t* data, std::size_t size) {
  Frame f;
  DecodeFrame(data, size, f);
  return f;
}

// Nearest palette entry of the fixed part, by squared distance.
inline int NearestColour(Colour c) {
  int best = 0;
  long best_distance = -1;
  for (std::size_t i = 0; i < kFixedPalette.size(); ++i) {
    const long dr = RedOf(c) - RedOf(kFixedPalette[i]);
    const long dg = GreenOf(c) - GreenOf(kFixedPalette[i]);
    const long db = BlueOf(c) - BlueOf(kFixedPalette[i]);
    const long d = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || d < best_distance) {
      best = static_cast<int>(i);
      best_distance = d;
    }
  }
  return best;
}

// A window picture (of an accepted size) as a frame input: the strips in
// palette colours, rows equal to the one above as one operation.
inline std::vector<std::uint8_t> EncodeFrame(const PixelImage& window, std::uint8_t flags,
                                             const std::array<std::uint8_t, 5>& state,
                                             std::uint8_t ticks) {
  std::vector<std::uint8_t> out(kHeaderSize, 0);
  const int wn = window.Width() - 701;
  const int hn = window.Height() - 601;
  out[0] = static_cast<std::uint8_t>(wn & 0xFF);
  out[1] = static_cast<std::uint8_t>(wn >> 8);
  out[2] = static_cast<std::uint8_t>(hn & 0xFF);
  out[3] = static_cast<std::uint8_t>(hn >> 8);
  out[4] = flags;
  for (std::size_t i = 0; i < state.size(); ++i)
    out[5 + i] = state[i];
  for (std::size_t i = 10; i < 12; ++i)
    out[i] = ticks;
  for (const Rect& strip : StripsOf(window.Width(), window.Height())) {
    const int w = strip.Right - strip.Left;
    const int h = strip.Bottom - strip.Top;
    std::vector<int> previous;
    int repeats = 0;
    auto flush_repeats = [&] {
      while (repeats > 0) {
        const int n = std::min(repeats, 256);
        out.push_back(0x40);
        out.push_back(static_cast<std::uint8_t>(n - 1));
        repeats -= n;
      }
    };
    for (int y = 0; y < h; ++y) {
      std::vector<int> row(static_cast<std::size_t>(w));
      for (int x = 0; x < w; ++x)
        row[static_cast<std::size_t>(x)] =
            NearestColour(window.Pixel(strip.Left + x, strip.Top + y));
      if (row == previous) {
        ++repeats;
        continue;
      }
      flush_repeats();
      for (int x = 0; x < w;) {
        int n = 1;
        while (x + n < w && n < 256 &&
               row[static_cast<std::size_t>(x + n)] == row[static_cast<std::size_t>(x)]) {
          ++n;
        }
        out.push_back(static_cast<std::uint8_t>(row[static_cast<std::size_t>(x)]));
        out.push_back(static_cast<std::uint8_t>(n - 1));
        x += n;
      }
      previous = row;
    }
    flush_repeats();
  }
  return out;
}

}  // namespace qv::fuzz

#include "capture/capture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "imaging/binarize_rows.h"

namespace qv {

ScreenPoint ScreenCentre(Platform& platform) {
  return {platform.ScreenWidth() / 2, platform.ScreenHeight() / 2};
}

FoundWindow FindGameWindow(Platform& platform, WindowHandle asked_later) {
  const ScreenPoint centre = ScreenCentre(platform);
  const WindowHandle window = platform.WindowFromPoint(centre.X, centre.Y);
  if (window == kNoWindow) return FoundWindow{};
  if (window != asked_later && (!platform.IsWindow(window) || !platform.IsWindowVisible(window))) {
    return FoundWindow{};
  }
  FoundWindow found;
  found.Window = window;
  // A window that vanished just now leaves 0, 0, 0, 0, which fails the size
  // test.
  platform.GetWindowRect(window, found.Bounds);
  found.Accepted = IsAcceptedGameWindowSize(found.Bounds);
  return found;
}

void CaptureHandStrip(Platform& platform, const Rect& window_rect, PixelImage& colour_strip,
                      PixelImage& work_copy) {
  platform.CaptureScreenRect(HandStripRect(window_rect), colour_strip, ScreenCopyOf::kHandStrip);
  work_copy = colour_strip;
}

void CaptureTableStrip(Platform& platform, const Rect& window_rect, PixelImage& colour_strip,
                       PixelImage& work_copy) {
  platform.CaptureScreenRect(TableStripRect(window_rect), colour_strip, ScreenCopyOf::kTableStrip);
  work_copy = colour_strip;
}

Rect StripRect(Strip strip, const Rect& window_rect) {
  return strip == Strip::kHand ? HandStripRect(window_rect) : TableStripRect(window_rect);
}

namespace {

// What a screen copy of the strip is of.
ScreenCopyOf CopyOf(Strip strip) {
  return strip == Strip::kHand ? ScreenCopyOf::kHandStrip : ScreenCopyOf::kTableStrip;
}

using binarize_rows::Kernel;

constexpr std::size_t kBpp = PixelImage::kBytesPerPixel;

// After a look that had to copy from the top, so many more looks do so at
// once: a screen whose carries stay open costs one copy a look, not two.
constexpr int kWideLooksAfterOpenCarry = 50;

// Whether the binarising rules decide the pixel at `p` by themselves, and
// as what: only then does the row kernel make the same of it from either
// carry.
bool Decided(const std::uint8_t* p, std::uint8_t& value) {
  std::uint8_t from_black[kBpp] = {p[0], p[1], p[2]};
  std::uint8_t from_white[kBpp] = {p[0], p[1], p[2]};
  value = binarize_rows::BinarizeRow(Kernel::kPortable, from_black, from_black + kBpp, 0);
  return value == binarize_rows::BinarizeRow(Kernel::kPortable, from_white, from_white + kBpp, 255);
}

// Binarises `part` (inside the strip) of the colour strip into the work
// copy, row by row. The colour strip holds the part's rows from column 0 on;
// `top_carry` is the carry at the start of the part's first row when known
// (255 at the strip's top left), else -1. False, with the work copy half
// done, when a row's carry is left open.
bool BinarizePart(const PixelImage& colour, PixelImage& work, const Rect& part, int top_carry) {
  const Kernel kernel = binarize_rows::Widest();
  const std::size_t part_bytes = static_cast<std::size_t>(part.Right - part.Left) * kBpp;
  const bool to_right_edge = part.Right == colour.Width();
  int row_carry = top_carry;  // the carry at the start of this row, -1 open
  for (int y = part.Top; y < part.Bottom; ++y) {
    const std::uint8_t* const in = colour.Row(y);
    int carry = row_carry;
    std::uint8_t value = 0;
    for (int x = part.Left - 1; x >= 0; --x) {
      if (Decided(in + static_cast<std::size_t>(x) * kBpp, value)) {
        carry = value;
        break;
      }
    }
    // With no carry, a part whose row starts with a decided pixel needs none.
    if (carry < 0) {
      if (!Decided(in + static_cast<std::size_t>(part.Left) * kBpp, value)) return false;
      carry = value;
    }
    std::uint8_t* const out = work.Row(y) + static_cast<std::size_t>(part.Left) * kBpp;
    std::memcpy(out, in + static_cast<std::size_t>(part.Left) * kBpp, part_bytes);
    const std::uint8_t last =
        binarize_rows::BinarizeRow(kernel, out, out + part_bytes, static_cast<std::uint8_t>(carry));
    row_carry = to_right_edge ? last : -1;
  }
  return true;
}

}  // namespace

void StripLook::Look(Platform& platform, const Rect& window_rect, const Rect& part,
                     PixelImage& colour_strip, PixelImage& work_copy) {
  const Rect strip = StripRect(strip_, window_rect);
  const std::int64_t w = std::int64_t{strip.Right} - strip.Left;
  const std::int64_t h = std::int64_t{strip.Bottom} - strip.Top;
  const Rect p{static_cast<std::int32_t>(std::clamp<std::int64_t>(part.Left, 0, w)),
               static_cast<std::int32_t>(std::clamp<std::int64_t>(part.Top, 0, h)),
               static_cast<std::int32_t>(std::clamp<std::int64_t>(part.Right, 0, w)),
               static_cast<std::int32_t>(std::clamp<std::int64_t>(part.Bottom, 0, h))};
  // From the top, all of each row down to the part's bottom: every carry is
  // then worked out from the strip's first pixel on.
  const Rect from_top{0, 0, static_cast<std::int32_t>(std::max<std::int64_t>(w, 0)), p.Bottom};
  const bool empty = p.Left >= p.Right || p.Top >= p.Bottom;
  const bool wide = !empty && wide_looks_left_ > 0;
  if (wide) {
    --wide_looks_left_;
    ++wider_looks_;
  }
  const Rect copied = wide ? from_top : Rect{0, p.Top, p.Right, p.Bottom};
  platform.CaptureScreenPart(strip, copied, colour_strip, CopyOf(strip_));
  // A strip the platform refuses to copy (empty, absurdly large) comes back
  // empty, and so does its work copy.
  if (colour_strip.Width() != w || colour_strip.Height() != h) {
    work_copy = colour_strip;
    return;
  }
  if (work_copy.Width() != w || work_copy.Height() != h) {
    work_copy.SetSize(static_cast<int>(w), static_cast<int>(h));
  }
  if (empty) return Finish(Rect{}, Rect{}, colour_strip, work_copy);
  if (wide) {
    BinarizePart(colour_strip, work_copy, from_top, 255);
    return Finish(from_top, from_top, colour_strip, work_copy);
  }
  if (BinarizePart(colour_strip, work_copy, p, p.Top == 0 ? 255 : -1)) {
    return Finish(copied, p, colour_strip, work_copy);
  }
  wide_looks_left_ = kWideLooksAfterOpenCarry;
  ++wider_looks_;
  platform.CaptureScreenPart(strip, from_top, colour_strip, CopyOf(strip_));
  BinarizePart(colour_strip, work_copy, from_top, 255);
  Finish(from_top, from_top, colour_strip, work_copy);
}

void StripLook::Finish(const Rect& copied, const Rect& binarised, PixelImage& colour_strip,
                       PixelImage& work_copy) {
  Noise(copied, binarised, colour_strip, work_copy);
  colour_strip.GuardReads(copied);
  work_copy.GuardReads(binarised);
}

void StripLook::Noise(const Rect& copied, const Rect& binarised, PixelImage& colour_strip,
                      PixelImage& work_copy) {
  if (!noise_) return;
  const auto fill = [this](PixelImage& image, const Rect& kept) {
    for (int y = 0; y < image.Height(); ++y) {
      std::uint8_t* row = image.Row(y);
      for (int x = 0; x < image.Width(); ++x) {
        if (x >= kept.Left && x < kept.Right && y >= kept.Top && y < kept.Bottom) continue;
        noise_seed_ = noise_seed_ * 1664525u + 1013904223u;
        // Black, white and colours in between, as a binarised strip and a
        // colour strip hold them.
        const std::uint32_t v = noise_seed_ >> 8;
        const bool two_tone = (v & 1) != 0;
        for (std::size_t c = 0; c < kBpp; ++c) {
          row[static_cast<std::size_t>(x) * kBpp + c] =
              two_tone ? ((v & 2) != 0 ? 255 : 0) : static_cast<std::uint8_t>(v >> (8 * c));
        }
      }
    }
  };
  fill(colour_strip, copied);
  fill(work_copy, binarised);
}

}  // namespace qv

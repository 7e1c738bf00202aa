// Fast reads of a binarised image for the scanners and the glyph locator,
// which check their regions against the image first. Internal to imaging/.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "imaging/pixel_image.h"
#include "imaging/reach.h"
#include "imaging/read_guard.h"

namespace qv {

// Whether `needed` (at least 1) consecutive positions in first..last hold.
// Each window of `needed` positions is tried from its far end backwards, so a
// position that fails rules out every window through it: where runs are rare
// about one position in `needed` is looked at, and none twice.
template <typename Holds>
bool HasRun(std::int64_t first, std::int64_t last, std::int64_t needed, Holds holds) {
  needed = std::max<std::int64_t>(needed, 1);
  // Positions first..known are known to hold.
  std::int64_t known = first - 1;
  for (std::int64_t end = first + needed - 1; end <= last;) {
    std::int64_t at = end;
    while (at > known && holds(at))
      --at;
    if (at == known) return true;
    // `at` fails; at + 1..end hold, and the next window ends `needed` past it.
    known = end;
    end = at + needed;
  }
  return false;
}

// Reads the red byte of a binarised image. Rows are contiguous and unpadded,
// so one base pointer and the row length stand for a table of row addresses.
// Every pixel read must lie inside the image. A reader names itself and its
// declared reach: in a guarded build each pixel read is checked against the
// reach and the image's readable part (read_guard.h).
class StripReader {
 public:
  StripReader(const PixelImage& image, [[maybe_unused]] const char* reader,
              [[maybe_unused]] const Reach& reach)
      : base_(image.Row(0)),
        stride_(static_cast<std::size_t>(image.Width()) * PixelImage::kBytesPerPixel)
#ifdef QV_GUARD_READS
        ,
        guard_(image, reader, reach)
#endif
  {
  }

  // These three are inlined also where the undefined-behaviour sanitizer's
  // pointer checks would leave them a call at every pixel.
  [[gnu::always_inline]] std::uint8_t Red(std::int64_t x, std::int64_t y) const {
#ifdef QV_GUARD_READS
    guard_.Check(x, y);
#endif
    return base_[static_cast<std::size_t>(y) * stride_ +
                 static_cast<std::size_t>(x) * PixelImage::kBytesPerPixel + 2];
  }
  [[gnu::always_inline]] bool Black(std::int64_t x, std::int64_t y) const {
    return Red(x, y) == 0;
  }
  [[gnu::always_inline]] bool White(std::int64_t x, std::int64_t y) const {
    return Red(x, y) == 255;
  }

  // Whether column x has `needed` consecutive rows in first..last (either
  // order) where (x, y) is black and (x + dx, y) white.
  bool BorderRun(std::int64_t x, std::int64_t dx, std::int64_t first, std::int64_t last,
                 std::int64_t needed) const {
    return HasRun(std::min(first, last), std::max(first, last), needed,
                  [&](std::int64_t y) { return Black(x, y) && White(x + dx, y); });
  }

  // White pixels from (x, y) leftwards, at most `limit`.
  std::int64_t RunLeft(std::int64_t x, std::int64_t y, std::int64_t limit) const {
    std::int64_t run = 0;
    while (run < limit && White(x - run, y))
      ++run;
    return run;
  }
  // White pixels from (x, y) rightwards, at most `limit`.
  std::int64_t RunRight(std::int64_t x, std::int64_t y, std::int64_t limit) const {
    std::int64_t run = 0;
    while (run < limit && White(x + run, y))
      ++run;
    return run;
  }
  // White pixels from (x, y) down to row `last` at most.
  std::int64_t RunDown(std::int64_t x, std::int64_t y, std::int64_t last) const {
    std::int64_t run = 0;
    while (y + run <= last && White(x, y + run))
      ++run;
    return run;
  }

 private:
  const std::uint8_t* base_;
  std::size_t stride_;
#ifdef QV_GUARD_READS
  ReadGuard guard_;
#endif
};

}  // namespace qv

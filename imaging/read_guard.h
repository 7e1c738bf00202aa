// The guard on what the readers of a binarised strip read. In a guarded
// build (QV_GUARD_READS) each reader checks every pixel it reads against its
// own declared reach (imaging/reach.h) and against the part of the image
// that may be read (PixelImage::GuardReads): a read outside either ends the
// run at once with a message that names the reader and the pixel. In other
// builds the guard is compiled out.
#pragma once

#include <cstdint>

#include "imaging/pixel_image.h"
#include "imaging/reach.h"

namespace qv {

#ifdef QV_GUARD_READS
inline constexpr bool kReadsGuarded = true;
#else
inline constexpr bool kReadsGuarded = false;
#endif

// Whether (x, y) lies in `part` (Right/Bottom one past).
constexpr bool InPart(const Rect& part, std::int64_t x, std::int64_t y) {
  return x >= part.Left && x < part.Right && y >= part.Top && y < part.Bottom;
}

// Writes "read guard: READER read pixel (x, y) of a W x H image outside ..."
// to the standard error and aborts. `reach` is the reader's declared reach
// when the pixel lies outside it, else null (outside the readable part).
[[noreturn]] void FailGuardedRead(const char* reader, std::int64_t x, std::int64_t y,
                                  const PixelImage& image, const Reach* reach);

// One reader's check: the readable part of its image, taken when the
// reader starts, and its reach.
class ReadGuard {
 public:
  ReadGuard(const PixelImage& image, const char* reader, const Reach& reach)
      : image_(image), readable_(image.ReadablePart()), reader_(reader), reach_(reach) {}

  void Check(std::int64_t x, std::int64_t y) const {
    if (!InPart(readable_, x, y)) FailGuardedRead(reader_, x, y, image_, nullptr);
    if (!reach_.Contains(x, y)) FailGuardedRead(reader_, x, y, image_, &reach_);
  }

 private:
  const PixelImage& image_;
  Rect readable_;
  const char* reader_;
  Reach reach_;
};

// A rectangle (inclusive) read at once, as the glyph cut copies one out of
// the colour strip: each of its pixels must be readable.
inline void CheckGuardedRect([[maybe_unused]] const PixelImage& image,
                             [[maybe_unused]] const char* reader,
                             [[maybe_unused]] const Rect& rect) {
#ifdef QV_GUARD_READS
  if (rect.Left > rect.Right || rect.Top > rect.Bottom) return;
  const Rect readable = image.ReadablePart();
  const std::int64_t corners[2][2] = {{rect.Left, rect.Top}, {rect.Right, rect.Bottom}};
  for (const auto& c : corners) {
    if (!InPart(readable, c[0], c[1])) FailGuardedRead(reader, c[0], c[1], image, nullptr);
  }
#endif
}

}  // namespace qv

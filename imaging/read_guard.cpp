/*
 * Ends the run on a forbidden pixel read: one line on standard error names the reader, the pixel
 * and the limit it broke, then the process aborts.
 */
#include "imaging/read_guard.h"

#include <cstdio>
#include <cstdlib>

namespace qv {

void FailGuardedRead(const char* reader, std::int64_t x, std::int64_t y, const PixelImage& image,
                     const Reach* reach) {
  std::fprintf(stderr, "read guard: %s read pixel (%lld, %lld) of a %d x %d image ", reader,
               static_cast<long long>(x), static_cast<long long>(y), image.Width(), image.Height());
  if (reach != nullptr) {
    std::fprintf(stderr, "outside its declared reach:");
    // An empty reach lists no boxes.
    for (int i = 0; i < reach->Count(); ++i) {
      const ReachBox& b = reach->Box(i);
      std::fprintf(stderr, " [%lld..%lld] x [%lld..%lld]", static_cast<long long>(b.Left),
                   static_cast<long long>(b.Right), static_cast<long long>(b.Top),
                   static_cast<long long>(b.Bottom));
    }
    std::fprintf(stderr, "\n");
  } else {
    // Right and Bottom are one past, unlike a reach's inclusive boxes: Right 40 prints as 39.
    const Rect part = image.ReadablePart();
    std::fprintf(stderr, "outside the part that was copied: [%d..%d] x [%d..%d]\n", part.Left,
                 part.Right - 1, part.Top, part.Bottom - 1);
  }
  // abort need not flush streams, so this comes first.
  std::fflush(stderr);
  std::abort();
}

}  // namespace qv

#include "imaging/glyph.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "imaging/strip_reader.h"

namespace qv {

namespace {

constexpr std::size_t kBpp = PixelImage::kBytesPerPixel;

// Inclusive bounds checked against the image in 64 bits, so that bounds near
// the int32 limits cannot wrap while the check is made.
bool InsideImage(const PixelImage& image, std::int64_t left, std::int64_t top, std::int64_t right,
                 std::int64_t bottom) {
  return left >= 0 && top >= 0 && left <= right && top <= bottom && right < image.Width() &&
         bottom < image.Height();
}

// A copy of the inclusive rectangle; the caller has checked that it lies
// inside the image.
PixelImage CopyInside(const PixelImage& source, int left, int top, int right, int bottom) {
  PixelImage result(right - left + 1, bottom - top + 1);
  const std::size_t row_bytes = static_cast<std::size_t>(result.Width()) * kBpp;
  for (int y = top; y <= bottom; ++y) {
    std::memcpy(result.Row(y - top), source.Row(y) + static_cast<std::size_t>(left) * kBpp,
                row_bytes);
  }
  return result;
}

// The top search reads 16 rows from the region's top and the left search 11
// columns from its left, whatever the region's size; those must fit as well.
constexpr std::int64_t kTopRows = 16;
constexpr std::int64_t kLeftColumns = 11;
// The bottom search starts this many rows under the glyph top.
constexpr std::int64_t kBottomFrom = 5;

}  // namespace

Reach LocateIndexGlyphReach(const Rect& region) {
  const std::int64_t l = region.Left;
  const std::int64_t t = region.Top;
  const std::int64_t r = region.Right;
  const std::int64_t b = region.Bottom;
  if (l > r || t > b) return Reach{};
  Reach reach{l, t, std::max(r, l + kLeftColumns - 1), std::max(b, t + kTopRows - 1)};
  // The left search's fallback: its best column starts at the image's
  // column 0, and the bottom search walks from there to the right search's
  // column, at most the region's right end.
  reach.Add(ReachBox{0, t + kBottomFrom, r, b});
  return reach;
}

Rect LocateIndexGlyph(const PixelImage& image, const Rect& region) {
  const std::int64_t l = region.Left;
  const std::int64_t t = region.Top;
  const std::int64_t r = region.Right;
  const std::int64_t b = region.Bottom;
  if (l > r || t > b) return {};
  if (!InsideImage(image, l, t, std::max(r, l + kLeftColumns - 1), std::max(b, t + kTopRows - 1))) {
    return {};
  }
  const StripReader px(image, "LocateIndexGlyph", LocateIndexGlyphReach(region));

  // Top: the first row with the most white in from the region's right end.
  std::int64_t best = 0;
  std::int64_t top = 0;
  for (std::int64_t y = t; y < t + kTopRows; ++y) {
    const std::int64_t run = px.RunLeft(r, y, r - l + 1);
    if (run > best) {
      best = run;
      top = y;
    }
  }
  // No white at the region's right end in any of those rows: there is no glyph
  // top to measure from, and the later searches would have nothing to anchor.
  if (best == 0) return {};

  // Left: the first column with the most white down from the region's top.
  best = 0;
  std::int64_t left = 0;
  for (std::int64_t x = l; x < l + kLeftColumns; ++x) {
    const std::int64_t run = px.RunDown(x, t, b);
    if (run > best) {
      best = run;
      left = x;
    }
  }

  // Right: from two columns past the middle, the last column with the most
  // white down from the glyph top.
  best = 0;
  std::int64_t right = 0;
  for (std::int64_t x = l + (r - l + 1) / 2 + 2; x <= r; ++x) {
    const std::int64_t run = px.RunDown(x, top, b);
    if (run >= best) {
      best = run;
      right = x;
    }
  }

  // Bottom: the first row from five under the glyph top that is white from
  // left to right, else the last row with the longest white run.
  best = 0;
  std::int64_t bottom = 0;
  const std::int64_t span = right - left + 1;
  for (std::int64_t y = top + kBottomFrom; y <= b; ++y) {
    const std::int64_t run = px.RunRight(left, y, span);
    if (run >= best) {
      best = run;
      bottom = y;
      if (run == span) break;
    }
  }

  // Every value is a row or column of the image, so it fits an int32.
  return Rect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
              static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom)};
}

void CopyBitmapRect(const PixelImage& source, const Rect& rect, PixelImage& destination) {
  if (!InsideImage(source, rect.Left, rect.Top, rect.Right, rect.Bottom)) {
    destination.SetSize(0, 0);
    return;
  }
  CheckGuardedRect(source, "CopyBitmapRect", rect);
  // Built apart and then assigned: source and destination may be one image,
  // and the destination object (a card slot's glyph) must stay where it is.
  destination = CopyInside(source, rect.Left, rect.Top, rect.Right, rect.Bottom);
}

void CropToInk(PixelImage& image) {
  const int width = image.Width();
  const int height = image.Height();
  int top = height;
  int bottom = -1;
  int left = width;
  int right = -1;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = image.Row(y);
    int first = -1;
    int last = -1;
    for (int x = 0; x < width; ++x) {
      // Ink is anything whose blue byte is below full: black, red and every
      // grey darker than the white card face.
      if (row[static_cast<std::size_t>(x) * kBpp] != 255) {
        if (first < 0) first = x;
        last = x;
      }
    }
    if (first < 0) continue;
    top = std::min(top, y);
    bottom = y;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  // No ink: no box to cut to. The glyph is kept whole for recognition to judge.
  if (bottom < 0) return;
  CropBitmap(left, right, top, bottom, image);
}

void CropBitmap(std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom,
                PixelImage& image) {
  if (!InsideImage(image, left, top, right, bottom)) return;
  image = CopyInside(image, left, top, right, bottom);
}

namespace {

// Exact division of numerators below 2^24 by a fixed divisor of at most
// 2^16, as a multiply and a shift (Granlund and Montgomery: with
// l = ceil(log2 d) and m = floor(2^(24 + l) / d) + 1, floor(n / d) equals
// (n * m) >> (24 + l) for every n below 2^24). A hardware division per byte
// was two thirds of the time of recognising a hand.
class ExactDivider {
 public:
  static constexpr std::uint64_t kMaxDivisor = 1u << 16;
  static constexpr int kNumeratorBits = 24;

  explicit ExactDivider(std::uint64_t d) : d_(d) {
    while ((std::uint64_t{1} << l_) < d)
      ++l_;
    m_ = (std::uint64_t{1} << (kNumeratorBits + l_)) / d + 1;
  }
  std::uint64_t operator()(std::uint64_t n) const {
    return d_ <= kMaxDivisor ? (n * m_) >> (kNumeratorBits + l_) : n / d_;
  }

 private:
  std::uint64_t d_;
  int l_ = 0;
  std::uint64_t m_ = 0;
};

}  // namespace

void ScaleToTemplate(const PixelImage& model, PixelImage& glyph) {
  const int dw = model.Width();
  const int dh = model.Height();
  // Below 2 x 2 the interpolation divides by zero; an empty glyph has no
  // pixels to interpolate from.
  if (dw < 2 || dh < 2 || glyph.Empty()) return;

  // Unsigned whole numbers throughout. 64 bits so that a large model cannot
  // overflow the products; for the 20 x 20 model 32 bits would do.
  const std::uint64_t sw = static_cast<std::uint64_t>(glyph.Width());
  const std::uint64_t sh = static_cast<std::uint64_t>(glyph.Height());
  const std::uint64_t wd = static_cast<std::uint64_t>(dw) - 1;
  const std::uint64_t hd = static_cast<std::uint64_t>(dh) - 1;
  const std::uint64_t d = wd * hd;
  const std::uint64_t half = d / 2;  // rounds to nearest, an exact half upward
  // A numerator is at most 255 * d + d / 2: below 2^24 while d is at most
  // 2^16, which the 20 x 20 model (d = 361) is by far.
  const ExactDivider divide(d);

  // Source column and remainder of every result column, the same on every row.
  std::vector<std::uint64_t> column(static_cast<std::size_t>(dw));
  std::vector<std::uint64_t> remainder(static_cast<std::size_t>(dw));
  for (int x = 0; x < dw; ++x) {
    const std::uint64_t px = static_cast<std::uint64_t>(x) * (sw - 1);
    column[x] = px / wd;
    remainder[x] = px % wd;
  }

  PixelImage result(dw, dh);
  for (int y = 0; y < dh; ++y) {
    const std::uint64_t py = static_cast<std::uint64_t>(y) * (sh - 1);
    const std::uint64_t sy = py / hd;
    const std::uint64_t ry = py % hd;
    const std::uint8_t* upper = glyph.Row(static_cast<int>(sy));
    // With no remainder the row falls exactly on a source row; the row below
    // may not exist (last result row), so it is not read.
    const std::uint8_t* lower = ry == 0 ? upper : glyph.Row(static_cast<int>(sy + 1));
    std::uint8_t* out = result.Row(y);
    for (int x = 0; x < dw; ++x) {
      const std::uint64_t sx = column[x];
      const std::uint64_t rx = remainder[x];
      const std::uint8_t* a = upper + sx * kBpp;
      const std::uint8_t* c = lower + sx * kBpp;
      const std::uint8_t* bp = rx == 0 ? a : a + kBpp;
      const std::uint8_t* dp = rx == 0 ? c : c + kBpp;
      const std::uint64_t wa = (wd - rx) * (hd - ry);
      const std::uint64_t wb = rx * (hd - ry);
      const std::uint64_t wc = (wd - rx) * ry;
      const std::uint64_t wdd = rx * ry;
      for (std::size_t k = 0; k < kBpp; ++k) {
        const std::uint64_t sum = a[k] * wa + bp[k] * wb + c[k] * wc + dp[k] * wdd + half;
        out[static_cast<std::size_t>(x) * kBpp + k] = static_cast<std::uint8_t>(divide(sum));
      }
    }
  }
  glyph = std::move(result);
}

}  // namespace qv

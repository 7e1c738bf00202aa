#include "recognition/features.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qv {

// Edge profiles of the 13 ranks as the game's card index face prints them,
// measured on the 20 x 20 normalised glyph: left, right, top and bottom
// profile, ten scan lines each, in per cent of the line's length.
const std::array<std::array<std::int32_t, kFeatureCount>, kTemplateCount> RankTemplates = {{
    // A
    {{45, 40, 35, 28, 25, 18, 13, 7,  0,  0,    //
      45, 38, 32, 28, 22, 18, 13, 8,  0,  0,    //
      75, 60, 38, 23, 0,  12, 28, 48, 68, 82,   //
      0,  0,  23, 32, 32, 32, 32, 0,  0,  0}},  //
    // 2
    {{0, 0, 78, 62, 42, 22, 5,  0, 0, 0,    //
      0, 0, 0,  5,  22, 42, 37, 0, 0, 0,    //
      5, 0, 0,  0,  0,  0,  0,  0, 0, 5,    //
      0, 0, 0,  0,  0,  0,  0,  0, 0, 0}},  //
    // 3
    {{0,  0, 47, 27, 13, 82, 82, 0, 0, 10,    //
      0,  0, 17, 37, 0,  0,  0,  0, 0, 7,     //
      0,  0, 0,  0,  0,  0,  0,  0, 0, 0,     //
      10, 0, 0,  0,  0,  0,  0,  0, 0, 10}},  //
    // 4
    {{55, 40, 23, 10, 0,  0, 65, 65, 47, 43,    //
      15, 15, 15, 15, 0,  0, 15, 15, 5,  5,     //
      40, 32, 25, 20, 12, 5, 0,  0,  45, 45,    //
      40, 40, 40, 40, 0,  0, 0,  0,  0,  40}},  //
    // 5
    {{0,  0,  0,  0, 25, 82, 0, 0, 0, 10,    //
      0,  78, 78, 7, 0,  0,  0, 0, 0, 7,     //
      0,  0,  0,  0, 0,  0,  0, 0, 0, 0,     //
      10, 0,  0,  0, 0,  0,  0, 0, 0, 10}},  //
    // 6
    {{27, 8,  0,  0, 0, 0, 0, 0, 0, 10,    //
      7,  57, 77, 7, 0, 0, 0, 0, 0, 7,     //
      18, 13, 7,  3, 0, 0, 0, 0, 0, 40,    //
      10, 0,  0,  0, 0, 0, 0, 0, 0, 10}},  //
    // 7
    {{0,  0,  67, 53, 45, 38, 32, 22, 22, 22,    //
      0,  0,  10, 22, 30, 40, 45, 55, 55, 55,    //
      0,  0,  0,  0,  0,  0,  0,  0,  0,  0,     //
      77, 77, 0,  0,  17, 38, 50, 60, 70, 77}},  //
    // 8
    {{0,  0, 0, 0, 2, 0, 0, 0, 0, 10,    //
      0,  0, 0, 0, 0, 0, 0, 0, 0, 7,     //
      5,  0, 0, 0, 0, 0, 0, 0, 0, 5,     //
      10, 0, 0, 0, 0, 0, 0, 0, 0, 10}},  //
    // 9
    {{0,  0, 0, 0, 0, 32, 77, 57, 10, 10,    //
      0,  0, 0, 0, 0, 0,  0,  7,  25, 35,    //
      5,  0, 0, 0, 0, 0,  0,  0,  0,  5,     //
      45, 0, 0, 0, 0, 0,  7,  13, 18, 25}},  //
    // 10
    {{0, 0,  0,  0, 0, 0, 0, 0, 0, 0,     //
      0, 0,  0,  0, 0, 0, 0, 0, 0, 5,     //
      0, 33, 70, 3, 0, 0, 0, 0, 0, 5,     //
      0, 33, 72, 7, 0, 0, 0, 0, 0, 10}},  //
    // J
    {{30, 60, 60, 60, 60, 60, 0,  0,  5,  13,    //
      0,  17, 17, 17, 17, 17, 17, 17, 23, 32,    //
      63, 63, 53, 0,  0,  0,  0,  0,  0,  0,     //
      12, 3,  0,  0,  0,  0,  3,  13, 88, 88}},  //
    // Q
    {{0,  0,  0,  0,  0,  0,  0,  23, 70, 82,   //
      0,  0,  0,  0,  0,  0,  0,  7,  0,  0,    //
      5,  0,  0,  0,  0,  0,  0,  0,  0,  5,    //
      27, 22, 22, 22, 22, 20, 15, 10, 0,  0}},  //
    // K
    {{0, 8,  8,  8,  8,  8,  8,  8, 0, 0,    //
      0, 20, 35, 52, 53, 38, 23, 8, 0, 0,    //
      0, 0,  0,  10, 25, 18, 0,  0, 0, 0,    //
      0, 0,  0,  15, 38, 32, 0,  0, 0, 0}},  //
}};

namespace {

constexpr int kScanLines = 10;
// Each direction is cut into 11 bands; the last row (column) of bands 1..10
// is a scan line, so the outermost band is never scanned from the far side.
constexpr long double kBands = 11.0L;
// Below this a step of round(size / 11) would be 0 and scan line 1 would sit
// at -1, outside the image.
constexpr int kMinSide = 6;
// Feature values are percentages; anything a caller passes beyond this is
// taken at this size so that the 64-bit sums below can never overflow.
constexpr std::int64_t kValueLimit = std::int64_t{1} << 20;

// Nearest whole number, an exact half to the even neighbour (the default
// floating-point rounding mode).
std::int64_t RoundHalfEven(long double value) {
  return std::llrint(value);
}

std::int32_t Percent(int count, int length) {
  return static_cast<std::int32_t>(
      RoundHalfEven(static_cast<long double>(count * 100) / static_cast<long double>(length)));
}

// Scan line k (1..10) for a side of `size` pixels, held inside the image.
int ScanLine(int k, int step, int size) {
  return std::min(k * step - 1, size - 1);
}

bool IsWhite(const std::uint8_t* pixel) {
  return pixel[2] == 255;
}

}  // namespace

Features ExtractProfileFeatures(const PixelImage& image) {
  Features features{};
  const int height = image.Height();
  const int width = image.Width();
  if (height < kMinSide || width < kMinSide) return features;

  std::vector<const std::uint8_t*> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    rows[static_cast<std::size_t>(y)] = image.Row(y);

  const int row_step = static_cast<int>(RoundHalfEven(height / kBands));
  const int column_step = static_cast<int>(RoundHalfEven(width / kBands));
  constexpr int kBpp = PixelImage::kBytesPerPixel;

  for (int k = 1; k <= kScanLines; ++k) {
    const std::uint8_t* row = rows[static_cast<std::size_t>(ScanLine(k, row_step, height))];
    int from_left = 0;
    while (from_left < width && IsWhite(row + from_left * kBpp))
      ++from_left;
    int from_right = 0;
    while (from_right < width && IsWhite(row + (width - 1 - from_right) * kBpp))
      ++from_right;
    features[k - 1] = Percent(from_left, width);
    features[kScanLines + k - 1] = Percent(from_right, width);
  }

  for (int k = 1; k <= kScanLines; ++k) {
    const int x = ScanLine(k, column_step, width) * kBpp;
    int from_top = 0;
    while (from_top < height && IsWhite(rows[static_cast<std::size_t>(from_top)] + x))
      ++from_top;
    int from_bottom = 0;
    while (from_bottom < height &&
           IsWhite(rows[static_cast<std::size_t>(height - 1 - from_bottom)] + x)) {
      ++from_bottom;
    }
    features[2 * kScanLines + k - 1] = Percent(from_top, height);
    features[3 * kScanLines + k - 1] = Percent(from_bottom, height);
  }
  return features;
}

Scores CorrelateTemplates(
    std::span<const std::int32_t> features,
    const std::array<std::array<std::int32_t, kFeatureCount>, kTemplateCount>& templates, int n) {
  Scores scores{};
  n = std::clamp(n, 0, std::min<int>(kFeatureCount, static_cast<int>(features.size())));

  std::array<std::int64_t, kFeatureCount> x{};
  std::int64_t sx = 0;
  std::int64_t sxx = 0;
  for (int i = 0; i < n; ++i) {
    x[i] = std::clamp<std::int64_t>(features[i], -kValueLimit, kValueLimit);
    sx += x[i];
    sxx += x[i] * x[i];
  }
  const std::int64_t dx = n * sxx - sx * sx;
  const long double root_dx = std::sqrt(static_cast<long double>(dx));

  for (int j = 0; j < kTemplateCount; ++j) {
    std::int64_t sy = 0;
    std::int64_t syy = 0;
    std::int64_t sxy = 0;
    for (int i = 0; i < n; ++i) {
      const std::int64_t y = std::clamp<std::int64_t>(templates[j][i], -kValueLimit, kValueLimit);
      sy += y;
      syy += y * y;
      sxy += x[i] * y;
    }
    const std::int64_t numerator = n * sxy - sx * sy;
    const std::int64_t dy = n * syy - sy * sy;
    // The denominator is rounded to a whole number before the division, as
    // the scores the thresholds were tuned on were computed.
    std::int64_t denominator = RoundHalfEven(root_dx * std::sqrt(static_cast<long double>(dy)));
    if (denominator == 0) denominator = 1;
    scores[j] = static_cast<std::int32_t>(RoundHalfEven(static_cast<long double>(numerator * 100) /
                                                        static_cast<long double>(denominator)));
  }
  return scores;
}

}  // namespace qv

// ScaleToTemplate divides by multiplying with a reciprocal; it must give
// exactly what the plain whole-number division gives, for any model size.
#include <gtest/gtest.h>

#include <random>

#include "imaging/glyph.h"

namespace qv {
namespace {

// The interpolation written the plain way, one division per byte.
PixelImage ScaledByDivision(const PixelImage& model, const PixelImage& glyph) {
  const std::uint64_t sw = glyph.Width(), sh = glyph.Height();
  const std::uint64_t wd = model.Width() - 1, hd = model.Height() - 1, d = wd * hd;
  PixelImage out(model.Width(), model.Height());
  for (int y = 0; y < model.Height(); ++y) {
    const std::uint64_t sy = y * (sh - 1) / hd, ry = y * (sh - 1) % hd;
    for (int x = 0; x < model.Width(); ++x) {
      const std::uint64_t sx = x * (sw - 1) / wd, rx = x * (sw - 1) % wd;
      const auto at = [&](std::uint64_t col, std::uint64_t row, int byte) -> std::uint64_t {
        return glyph.Row(static_cast<int>(row))[col * 3 + byte];
      };
      for (int k = 0; k < 3; ++k) {
        const std::uint64_t a = at(sx, sy, k);
        const std::uint64_t b = rx ? at(sx + 1, sy, k) : a;
        const std::uint64_t c = ry ? at(sx, sy + 1, k) : a;
        const std::uint64_t e = rx && ry ? at(sx + 1, sy + 1, k) : (rx ? b : c);
        const std::uint64_t sum = a * (wd - rx) * (hd - ry) + b * rx * (hd - ry) +
                                  c * (wd - rx) * ry + e * rx * ry + d / 2;
        out.Row(y)[x * 3 + k] = static_cast<std::uint8_t>(sum / d);
      }
    }
  }
  return out;
}

TEST(ScaleToTemplateArithmetic, EqualsPlainDivisionForAnySize) {
  std::mt19937 rng(12);
  // Models from 2 x 2 to beyond the reciprocal's range (d above 2^16).
  const std::pair<int, int> models[] = {{2, 2},   {3, 3},     {20, 20}, {7, 31},
                                        {64, 64}, {257, 259}, {300, 2}};
  for (const auto& [mw, mh] : models) {
    for (int trial = 0; trial < 6; ++trial) {
      PixelImage glyph(1 + static_cast<int>(rng() % 40), 1 + static_cast<int>(rng() % 40));
      for (std::uint8_t& byte : glyph.Bytes())
        byte = static_cast<std::uint8_t>(rng());
      const PixelImage model(mw, mh);
      const PixelImage expected = ScaledByDivision(model, glyph);
      ScaleToTemplate(model, glyph);
      ASSERT_EQ(glyph, expected) << mw << " x " << mh;
    }
  }
}

}  // namespace
}  // namespace qv

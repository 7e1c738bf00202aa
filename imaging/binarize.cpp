#include "imaging/binarize.h"

#include <array>
#include <cstddef>

#include "imaging/binarize_rows.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define QV_BINARIZE_X86 1
#endif

namespace qv {

namespace {

constexpr std::size_t kBpp = PixelImage::kBytesPerPixel;

// The three colour rules on the red byte and the blue-green mean. They exclude
// one another, so the order of the tests does not matter for the outcome.
constexpr bool IsLight(unsigned red, unsigned mean) {
  return mean > 160 && red > 100;
}
// (red + mean) / 3 < 80 with the quotient truncated is red + mean < 240.
constexpr bool IsDark(unsigned red, unsigned mean) {
  return red < 100 && red + mean < 240;
}
constexpr bool IsStrongRed(unsigned red, unsigned mean) {
  return red > 180 && mean < 100;
}

std::uint8_t BinarizePortable(std::uint8_t* p, std::uint8_t* const end, std::uint8_t decided) {
  for (; static_cast<std::size_t>(end - p) >= kBpp; p += kBpp) {
    const unsigned blue = p[0];
    const unsigned green = p[1];
    const unsigned red = p[2];
    const unsigned mean = (blue + green) >> 1;
    // All rules are evaluated and the value selected, so that the compiler
    // need not branch: on a noisy capture the deciding rule changes from pixel
    // to pixel and branches would mispredict.
    const bool light = IsLight(red, mean);
    const bool black = IsDark(red, mean) || IsStrongRed(red, mean);
    decided = light ? std::uint8_t{255} : (black ? std::uint8_t{0} : decided);
    p[0] = decided;
    p[1] = decided;
    p[2] = decided;
  }
  return decided;
}

#ifdef QV_BINARIZE_X86

// The vector kernels take a block of 16 pixels per 128-bit lane: its 48 bytes
// are split into a blue, a green and a red vector, the rules are applied to
// all pixels at once, and the result is spread back over the 48 bytes. On a
// capture nearly every pixel is decided (card face, borders, ink and table
// all are); where some are not, the carry is worked out on the bits of the
// rule masks before the result is spread.

constexpr int kLanePixels = 16;

using ShuffleTable = std::array<std::array<std::int8_t, 16>, 3>;

// Where channel `channel` of pixel j comes from: byte 3j + channel of the
// block, found in loaded vector (3j + channel) / 16; lanes that another
// vector fills are zeroed (-128).
constexpr ShuffleTable SplitTable(int channel) {
  ShuffleTable table{};
  for (int vector = 0; vector < 3; ++vector) {
    for (int j = 0; j < kLanePixels; ++j) {
      const int byte = 3 * j + channel;
      table[vector][j] = byte / 16 == vector ? static_cast<std::int8_t>(byte % 16) : -128;
    }
  }
  return table;
}

// Output byte n of the block belongs to pixel n / 3.
constexpr ShuffleTable SpreadTable() {
  ShuffleTable table{};
  for (int vector = 0; vector < 3; ++vector) {
    for (int lane = 0; lane < 16; ++lane) {
      table[vector][lane] = static_cast<std::int8_t>((16 * vector + lane) / 3);
    }
  }
  return table;
}

alignas(16) constexpr ShuffleTable kSplitBlue = SplitTable(0);
alignas(16) constexpr ShuffleTable kSplitGreen = SplitTable(1);
alignas(16) constexpr ShuffleTable kSplitRed = SplitTable(2);
alignas(16) constexpr ShuffleTable kSpread = SpreadTable();

// Gives every undecided pixel (bit clear in `decided_bits`) the white bit of
// the pixel before it; `carry` is the value decided before the first pixel.
// Undecided pixels are few as a rule, so this walks only them.
inline unsigned CarryWhiteBits(unsigned white_bits, unsigned decided_bits, unsigned all_bits,
                               std::uint8_t carry) {
  for (unsigned open = ~decided_bits & all_bits; open != 0; open &= open - 1) {
    const int j = __builtin_ctz(open);
    const unsigned before = j == 0 ? (carry != 0 ? 1u : 0u) : (white_bits >> (j - 1)) & 1u;
    white_bits |= before << j;
  }
  return white_bits;
}

// ---- 16 pixels a step -------------------------------------------------------

#define QV_SSSE3 __attribute__((target("ssse3")))
// The helpers of the kernels: inlined also where the undefined-behaviour
// sanitizer's checks would make them look too big to inline, which cost a
// call for every block of pixels in the sanitizer and fuzzing builds.
#define QV_SSSE3_INLINE __attribute__((target("ssse3"), always_inline)) inline

QV_SSSE3_INLINE __m128i Table128(const ShuffleTable& table, int vector) {
  // The table's rows lie one after another, 16 bytes each, from its start.
  return _mm_load_si128(reinterpret_cast<const __m128i*>(&table) + vector);
}

QV_SSSE3_INLINE __m128i Split128(const ShuffleTable& table, __m128i v0, __m128i v1, __m128i v2) {
  return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(v0, Table128(table, 0)),
                                   _mm_shuffle_epi8(v1, Table128(table, 1))),
                      _mm_shuffle_epi8(v2, Table128(table, 2)));
}

// Unsigned byte comparisons with a constant, which SSE lacks.
QV_SSSE3_INLINE __m128i Above128(__m128i x, int bound) {
  return _mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8(static_cast<char>(bound + 1))), x);
}
QV_SSSE3_INLINE __m128i Below128(__m128i x, int bound) {
  return _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(static_cast<char>(bound - 1))), x);
}

QV_SSSE3 std::uint8_t BinarizeSsse3(std::uint8_t* p, std::uint8_t* const end,
                                    std::uint8_t decided) {
  constexpr std::size_t kStepBytes = kLanePixels * kBpp;
  const __m128i one = _mm_set1_epi8(1);
  while (static_cast<std::size_t>(end - p) >= kStepBytes) {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    const __m128i blue = Split128(kSplitBlue, v0, v1, v2);
    const __m128i green = Split128(kSplitGreen, v0, v1, v2);
    const __m128i red = Split128(kSplitRed, v0, v1, v2);
    // Mean with the remainder dropped: the rounding average less the odd bit.
    const __m128i mean =
        _mm_sub_epi8(_mm_avg_epu8(blue, green), _mm_and_si128(_mm_xor_si128(blue, green), one));
    const __m128i light = _mm_and_si128(Above128(mean, 160), Above128(red, 100));
    // red < 100 keeps red + mean below 355; the saturating sum still tells
    // whether it is below 240.
    const __m128i dark = _mm_and_si128(Below128(red, 100), Below128(_mm_adds_epu8(red, mean), 240));
    const __m128i strong_red = _mm_and_si128(Above128(red, 180), Below128(mean, 100));
    const unsigned decided_bits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(light, _mm_or_si128(dark, strong_red))));
    __m128i result = light;
    unsigned white_bits = static_cast<unsigned>(_mm_movemask_epi8(light));
    if (decided_bits != 0xFFFFu) {
      white_bits = CarryWhiteBits(white_bits, decided_bits, 0xFFFFu, decided);
      // Bit j back to byte j: each half of the vector takes one byte of the
      // bits and tests its own bit of it.
      const __m128i spread =
          _mm_shuffle_epi8(_mm_cvtsi32_si128(static_cast<int>(white_bits)),
                           _mm_set_epi8(1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0));
      const __m128i bit = _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
      result = _mm_cmpeq_epi8(_mm_and_si128(spread, bit), bit);
    }
    for (int k = 0; k < 3; ++k) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * k),
                       _mm_shuffle_epi8(result, Table128(kSpread, k)));
    }
    decided = (white_bits & 0x8000u) != 0 ? 255 : 0;
    p += kStepBytes;
  }
  return BinarizePortable(p, end, decided);
}

// ---- 32 pixels a step -------------------------------------------------------

#define QV_AVX2 __attribute__((target("avx2")))
#define QV_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

QV_AVX2_INLINE __m256i Table256(const ShuffleTable& table, int vector) {
  return _mm256_broadcastsi128_si256(Table128(table, vector));
}

QV_AVX2_INLINE __m256i Split256(const ShuffleTable& table, __m256i v0, __m256i v1, __m256i v2) {
  return _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(v0, Table256(table, 0)),
                                         _mm256_shuffle_epi8(v1, Table256(table, 1))),
                         _mm256_shuffle_epi8(v2, Table256(table, 2)));
}

QV_AVX2_INLINE __m256i Above256(__m256i x, int bound) {
  return _mm256_cmpeq_epi8(_mm256_max_epu8(x, _mm256_set1_epi8(static_cast<char>(bound + 1))), x);
}
QV_AVX2_INLINE __m256i Below256(__m256i x, int bound) {
  return _mm256_cmpeq_epi8(_mm256_min_epu8(x, _mm256_set1_epi8(static_cast<char>(bound - 1))), x);
}

// Two blocks of 16 pixels, one in each 128-bit lane, since the byte shuffles
// of AVX2 stay within a lane.
QV_AVX2_INLINE __m256i LoadPair(const std::uint8_t* p, int k) {
  return _mm256_set_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48 + 16 * k)),
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k)));
}

QV_AVX2 std::uint8_t BinarizeAvx2(std::uint8_t* p, std::uint8_t* const end, std::uint8_t decided) {
  constexpr std::size_t kStepBytes = 2 * kLanePixels * kBpp;
  const __m256i one = _mm256_set1_epi8(1);
  while (static_cast<std::size_t>(end - p) >= kStepBytes) {
    const __m256i v0 = LoadPair(p, 0);
    const __m256i v1 = LoadPair(p, 1);
    const __m256i v2 = LoadPair(p, 2);
    const __m256i blue = Split256(kSplitBlue, v0, v1, v2);
    const __m256i green = Split256(kSplitGreen, v0, v1, v2);
    const __m256i red = Split256(kSplitRed, v0, v1, v2);
    const __m256i mean = _mm256_sub_epi8(_mm256_avg_epu8(blue, green),
                                         _mm256_and_si256(_mm256_xor_si256(blue, green), one));
    const __m256i light = _mm256_and_si256(Above256(mean, 160), Above256(red, 100));
    const __m256i dark =
        _mm256_and_si256(Below256(red, 100), Below256(_mm256_adds_epu8(red, mean), 240));
    const __m256i strong_red = _mm256_and_si256(Above256(red, 180), Below256(mean, 100));
    const unsigned decided_bits = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_or_si256(light, _mm256_or_si256(dark, strong_red))));
    __m256i result = light;
    unsigned white_bits = static_cast<unsigned>(_mm256_movemask_epi8(light));
    if (decided_bits != 0xFFFFFFFFu) {
      white_bits = CarryWhiteBits(white_bits, decided_bits, 0xFFFFFFFFu, decided);
      const __m256i spread =
          _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(white_bits)),
                              _mm256_set_epi8(3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2,  //
                                              1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0));
      const __m256i bit =
          _mm256_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32,
                          16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
      result = _mm256_cmpeq_epi8(_mm256_and_si256(spread, bit), bit);
    }
    for (int k = 0; k < 3; ++k) {
      const __m256i out = _mm256_shuffle_epi8(result, Table256(kSpread, k));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * k), _mm256_castsi256_si128(out));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 48 + 16 * k),
                       _mm256_extracti128_si256(out, 1));
    }
    decided = (white_bits & 0x80000000u) != 0 ? 255 : 0;
    p += kStepBytes;
  }
  // At most 31 pixels remain; the 16-pixel step takes a block of them.
  return BinarizeSsse3(p, end, decided);
}

#endif  // QV_BINARIZE_X86

}  // namespace

namespace binarize_rows {

Kernel Widest() {
  static const Kernel widest = Available(Kernel::kAvx2)    ? Kernel::kAvx2
                               : Available(Kernel::kSsse3) ? Kernel::kSsse3
                                                           : Kernel::kPortable;
  return widest;
}

bool Available(Kernel kernel) {
  switch (kernel) {
    case Kernel::kPortable:
      return true;
#ifdef QV_BINARIZE_X86
    case Kernel::kSsse3:
      return __builtin_cpu_supports("ssse3");
    case Kernel::kAvx2:
      return __builtin_cpu_supports("avx2");
#endif
    default:
      return false;
  }
}

std::uint8_t BinarizeRow(Kernel kernel, std::uint8_t* begin, std::uint8_t* end,
                         std::uint8_t decided) {
#ifdef QV_BINARIZE_X86
  if (kernel == Kernel::kAvx2 && Available(Kernel::kAvx2)) return BinarizeAvx2(begin, end, decided);
  if (kernel == Kernel::kSsse3 && Available(Kernel::kSsse3)) {
    return BinarizeSsse3(begin, end, decided);
  }
#else
  (void)kernel;
#endif
  return BinarizePortable(begin, end, decided);
}

}  // namespace binarize_rows

void BinarizeBitmap(PixelImage& bitmap) {
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  if (width <= 0 || height <= 0) return;
  const std::size_t row_bytes = static_cast<std::size_t>(width) * kBpp;
  const binarize_rows::Kernel kernel = binarize_rows::Widest();

  // An undecided pixel repeats the value decided last before it in reading
  // order, across row ends too. Before the first decided pixel that value is
  // white: the background of a card face and of a glyph, so a stray grey in
  // the top-left corner does not become ink.
  std::uint8_t decided = 255;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* const row = bitmap.Row(y);
    decided = binarize_rows::BinarizeRow(kernel, row, row + row_bytes, decided);
  }
}

std::int32_t ClassifyColor(std::int32_t red, std::int32_t green, std::int32_t blue) {
  // Callers pass bytes; 64-bit sums keep a value outside 0..255 from
  // overflowing. The mean of two int32 always fits an int32 again.
  const std::int64_t mean = (static_cast<std::int64_t>(green) + blue) / 2;
  if (mean > 160 && red > 100) return kClassWhite;
  if ((red + mean) / 3 < 80 && red < 100) return kClassDark;
  if (red > 180 && mean < 100) return kClassRed;
  return static_cast<std::int32_t>(mean);
}

}  // namespace qv

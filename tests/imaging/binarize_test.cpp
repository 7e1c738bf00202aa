/*
 * Checks the rules that turn a pixel white, black or into the value decided before it, and the
 * colour classes built on the same bounds. Hand-picked colours and small drawn images pin down the
 * bounds and the carry from pixel to pixel. After that, random pixels go both through
 * ReferenceBinarize and through BinarizeBitmap or a single row kernel, and the two results must
 * match byte for byte. The reference and the kernels take the carried value as an argument and
 * return the last one, while BinarizeBitmap has to start each image at 255.
 */
#include "imaging/binarize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "imaging/binarize_rows.h"
#include "test_images.h"

namespace qv {
namespace {

using test::FromText;
using test::kBlack;
using test::kWhite;
using test::ToText;

struct BoundaryCase {
  const char* name;
  int red, green, blue;
  // 255 or 0 when a rule decides the pixel, -1 when it takes the value
  // decided before it.
  int binarised;
  // Expected from ClassifyColor: a class constant where a rule holds, otherwise the blue-green
  // mean, so 200, 161, 160 gives 321 / 2 = 160.
  std::int32_t colour_class;
};

// Pixels on both sides of every rule's bounds; all comparisons are strict.
const BoundaryCase kBoundaryCases[] = {
    {"light", 101, 161, 161, 255, kClassWhite},
    {"red at 100 is not light", 100, 200, 200, -1, 200},
    {"mean drops the remainder", 200, 161, 160, -1, 160},
    {"dark, sum 239", 99, 140, 140, 0, kClassDark},
    {"sum 240 is not dark", 99, 141, 141, -1, 141},
    {"strong red", 181, 99, 99, 0, kClassRed},
    {"mean 100 is not strong red", 181, 100, 100, -1, 100},
    {"red 180 is not strong red", 180, 0, 0, -1, 0},
    {"black", 0, 0, 0, 0, kClassDark},
    {"white", 255, 255, 255, 255, kClassWhite},
};

class BinarizeBoundaryTest : public testing::TestWithParam<BoundaryCase> {};

TEST_P(BinarizeBoundaryTest, RuleDecidesOrPixelFollowsTheOneBefore) {
  const BoundaryCase& c = GetParam();
  // Both starting colours are needed: an undecided pixel must change with its neighbour, while a
  // decided one must come out the same after either. Pixel 0 is itself decided by a rule, which
  // sets the value to carry.
  for (const Colour before : {kWhite, kBlack}) {
    PixelImage image(2, 1, before);
    image.SetPixel(1, 0, MakeColour(c.red, c.green, c.blue));
    BinarizeBitmap(image);
    const Colour expected = c.binarised < 0 ? before : c.binarised == 0 ? kBlack : kWhite;
    EXPECT_EQ(image.Pixel(1, 0), expected) << "after " << std::hex << before;
  }
}

TEST_P(BinarizeBoundaryTest, ColourClass) {
  const BoundaryCase& c = GetParam();
  EXPECT_EQ(ClassifyColor(c.red, c.green, c.blue), c.colour_class);
}

INSTANTIATE_TEST_SUITE_P(Rules, BinarizeBoundaryTest, testing::ValuesIn(kBoundaryCases),
                         [](const testing::TestParamInfo<BoundaryCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "dark, sum 239" becomes "darksum239". Names that differ
                           // only in the dropped characters would clash.
                           std::string name;
                           for (const char* p = info.param.name; *p != '\0'; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

// The carry does not restart at a row's end: the first row ends black, so the two greys opening
// the second row turn black too, until its white pixel switches the carry.
TEST(BinarizeBitmapTest, UndecidedPixelsCarryTheLastDecidedValueAcrossRows) {
  // 'g' is a grey that no rule decides; 'r' is red ink, which turns black.
  PixelImage image = FromText({
      ".gg#g",
      "gg.gr",
      "g....",
  });
  BinarizeBitmap(image);
  EXPECT_EQ(ToText(image), (std::vector<std::string>{
                               "...##",
                               "##..#",
                               "#....",
                           }));
}

TEST(BinarizeBitmapTest, PixelsBeforeTheFirstDecidedOneBecomeWhite) {
  PixelImage image = FromText({"gg#", "ggg"});
  BinarizeBitmap(image);
  EXPECT_EQ(ToText(image), (std::vector<std::string>{"..#", "###"}));
}

// The first image ends on black. A carry kept between calls would turn the lone grey of the second
// one black.
TEST(BinarizeBitmapTest, DecidedValueDoesNotCarryFromOneImageToTheNext) {
  PixelImage first = FromText({"#"});
  BinarizeBitmap(first);
  PixelImage second = FromText({"g"});
  BinarizeBitmap(second);
  EXPECT_EQ(second.Pixel(0, 0), kWhite);
}

TEST(BinarizeBitmapTest, AllThreeBytesEndEqual) {
  PixelImage image(3, 1);
  // Mean (200 + 161) / 2 = 180 with red 101 is light; the next pixel has mean 59 with red 181 and
  // is strong red; the third, mean 135 with red 120, meets no rule and takes the black before it.
  image.SetPixel(0, 0, MakeColour(101, 200, 161));
  image.SetPixel(1, 0, MakeColour(181, 20, 99));
  image.SetPixel(2, 0, MakeColour(120, 130, 140));
  BinarizeBitmap(image);
  EXPECT_EQ(ToText(image), (std::vector<std::string>{".##"}));
}

TEST(BinarizeBitmapTest, EmptyImageIsLeftAlone) {
  PixelImage image;
  BinarizeBitmap(image);
  EXPECT_TRUE(image.Empty());
  // Width without rows is a separate case from the default image: there are no bytes to read, yet
  // the width must survive.
  PixelImage no_rows(5, 0);
  BinarizeBitmap(no_rows);
  EXPECT_EQ(no_rows.Width(), 5);
  EXPECT_TRUE(no_rows.Bytes().empty());
}

// ---- Vector kernels ---------------------------------------------------------

// The rules read one pixel after the other, as the reference for the kernels
// that take many pixels a step.
std::uint8_t ReferenceBinarize(std::vector<std::uint8_t>& bytes, std::uint8_t decided) {
  // Adding 2 to the index, rather than subtracting 2 from the unsigned size, keeps an empty vector
  // from wrapping round. With no pixels the loop is skipped and the carry comes back unchanged.
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
    const int red = bytes[i + 2];
    const int mean = (bytes[i] + bytes[i + 1]) / 2;
    // At most one rule can hold: light needs red above 100 and a mean above 160, which excludes
    // both dark and strong red. The order of the tests therefore doesn't affect the result.
    if (mean > 160 && red > 100) {
      decided = 255;
    } else if ((red < 100 && red + mean < 240) || (red > 180 && mean < 100)) {
      decided = 0;
    }
    bytes[i] = bytes[i + 1] = bytes[i + 2] = decided;
  }
  return decided;
}

// Pixels from nearly all decided, as on a capture, to many undecided greys,
// so that the kernels meet whole decided blocks and blocks that carry.
std::vector<std::uint8_t> RandomPixels(std::mt19937& rng, int pixels, int undecided_in_100) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < pixels; ++i) {
    // The pick runs from 0 to 99, so a share of 0 never takes the grey branch and a share of 100
    // takes it for each pixel.
    const int pick = byte(rng) % 100;
    if (pick < undecided_in_100) {
      const auto grey = static_cast<std::uint8_t>(110 + pick);  // no rule holds
      bytes.insert(bytes.end(), {grey, grey, grey});
    } else if (pick % 2 == 0) {
      const std::uint8_t v = pick % 4 == 0 ? 255 : 0;
      bytes.insert(bytes.end(), {v, v, v});
    } else {
      // Independent channels reach mixed colours that the equal-byte pixels above cannot, such as
      // strong red.
      for (int c = 0; c < 3; ++c)
        bytes.push_back(static_cast<std::uint8_t>(byte(rng)));
    }
  }
  return bytes;
}

constexpr int kUndecidedShares[] = {0, 1, 10, 60, 100};

TEST(BinarizeBitmapTest, AgreesWithThePixelByPixelRules) {
  std::mt19937 rng(99);
  for (int round = 0; round < 400; ++round) {
    // Widths run from 1 to 131 and heights from 1 to 3, so the carry also has to cross row ends at
    // many different widths.
    const int width = 1 + round % 131;
    const int height = 1 + round % 3;
    const std::vector<std::uint8_t> bytes =
        RandomPixels(rng, width * height, kUndecidedShares[round % 5]);
    PixelImage image(width, height);
    // A flat copy works because image rows have no padding; it also lets the reference treat all
    // rows as one run of pixels.
    std::copy(bytes.begin(), bytes.end(), image.Bytes().begin());
    std::vector<std::uint8_t> expected = bytes;
    ReferenceBinarize(expected, 255);
    BinarizeBitmap(image);
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), image.Bytes().begin()))
        << "round " << round << ", " << width << " x " << height;
  }
}

class BinarizeKernelTest : public testing::TestWithParam<binarize_rows::Kernel> {};

TEST_P(BinarizeKernelTest, AgreesWithThePixelByPixelRules) {
  // Running a kernel whose instructions the processor lacks could crash the whole test program, so
  // this check must come before the first call.
  if (!binarize_rows::Available(GetParam())) GTEST_SKIP() << "not on this processor";
  std::mt19937 rng(5);
  for (int round = 0; round < 600; ++round) {
    // Lengths 0 to 149 each come up four times. They include the empty range, where the carry must
    // pass straight through, and many lengths that leave a remainder after whole vector steps.
    const int pixels = round % 150;
    std::vector<std::uint8_t> bytes = RandomPixels(rng, pixels, kUndecidedShares[round % 5]);
    std::vector<std::uint8_t> expected = bytes;
    // Unlike BinarizeBitmap, a row can start with either value, so the kernels are tried with
    // both.
    const std::uint8_t carry_in = round % 2 == 0 ? 255 : 0;
    const std::uint8_t carry_out = ReferenceBinarize(expected, carry_in);
    EXPECT_EQ(
        binarize_rows::BinarizeRow(GetParam(), bytes.data(), bytes.data() + bytes.size(), carry_in),
        carry_out)
        << "round " << round;
    // The kernel writes in place, so this comparison has to follow the call. Checking the carry
    // alone would miss a wrong pixel in mid-row, and checking the bytes alone would miss a wrong
    // return value.
    ASSERT_EQ(bytes, expected) << "round " << round << ", " << pixels << " pixels";
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, BinarizeKernelTest,
                         testing::Values(binarize_rows::Kernel::kPortable,
                                         binarize_rows::Kernel::kSsse3,
                                         binarize_rows::Kernel::kAvx2),
                         [](const testing::TestParamInfo<binarize_rows::Kernel>& info) {
                           switch (info.param) {
                             case binarize_rows::Kernel::kPortable:
                               return std::string("Portable");
                             case binarize_rows::Kernel::kSsse3:
                               return std::string("Ssse3");
                             case binarize_rows::Kernel::kAvx2:
                               return std::string("Avx2");
                           }
                           return std::string("Unknown");
                         });

// The fall-back value is a blue-green mean and can coincide with a class
// number; callers that test for 0 or 190 then see a dark or a red pixel.
TEST(ClassifyColorTest, FallBackMeanCanLookLikeAClass) {
  // Red from 100 to 180 is neither dark nor strong red, so the mean is returned; (1 + 0) / 2 also
  // drops to 0.
  for (int red = 100; red <= 180; ++red) {
    EXPECT_EQ(ClassifyColor(red, 0, 0), kClassDark) << red;
    EXPECT_EQ(ClassifyColor(red, 1, 0), kClassDark) << red;
  }
  // Red 50 is the lowest that escapes the dark rule here, as 50 + 190 = 240 is not below 240;
  // above 100 the pixel would be light.
  for (int red = 50; red <= 100; ++red) {
    EXPECT_EQ(ClassifyColor(red, 190, 190), kClassRed) << red;
    EXPECT_EQ(ClassifyColor(red, 191, 190), kClassRed) << red;
  }
  for (int red = 0; red <= 100; ++red) {
    EXPECT_EQ(ClassifyColor(red, 255, 255), kClassWhite) << red;
  }
}

TEST(ClassifyColorTest, ValuesOutsideByteRangeDoNotOverflow) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(ClassifyColor(kMax, kMax, kMax), kClassWhite);
  EXPECT_EQ(ClassifyColor(kMin, kMin, kMin), kClassDark);
  // The mean is kMax - 1, and adding red 50 to it passes the 32-bit range. A sum wrapped to a
  // negative number would fall below 240 and class the pixel as dark.
  EXPECT_EQ(ClassifyColor(50, kMax, kMax - 1), kMax - 1);
}

}  // namespace
}  // namespace qv

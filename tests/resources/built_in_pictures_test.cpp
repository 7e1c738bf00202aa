// The built-in pictures as the program gets them: the rank strips, the
// jokers, the icons, the banner and the texts, decoded from the embedded
// PNG files; and the PNG reading and writing they go through.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "resources/png_io.h"
#include "resources/resources.h"

namespace qv {
namespace {

// The cell checks compare colours for equality, so a blended or slightly different edge pixel
// counts as '?' and fails them.
constexpr Colour kWhite = MakeColour(255, 255, 255);
constexpr Colour kBlack = MakeColour(0, 0, 0);
constexpr Colour kRed = MakeColour(255, 0, 0);

// One 20 x 20 cell as text: '#' black, 'R' pure red, '.' white, '?' other.
std::vector<std::string> CellRows(const PixelImage& picture, int left) {
  std::vector<std::string> rows;
  for (int y = 0; y < 20; ++y) {
    std::string row;
    for (int x = left; x < left + 20; ++x) {
      const Colour c = picture.Pixel(x, y);
      row += c == kBlack ? '#' : c == kRed ? 'R' : c == kWhite ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// A framed cell whose character, in `ink` only, fills rows 3 to 16.
void ExpectCardCell(const PixelImage& picture, int left, char ink) {
  const std::vector<std::string> rows = CellRows(picture, left);
  EXPECT_EQ(rows[0], std::string(20, '#'));
  EXPECT_EQ(rows[19], std::string(20, '#'));
  // -1 means no inked row found yet; a blank cell keeps both at -1 and so fails the two checks
  // after the loop.
  int top = -1, bottom = -1;
  for (int y = 1; y < 19; ++y) {
    EXPECT_EQ(rows[y].front(), '#');
    EXPECT_EQ(rows[y].back(), '#');
    // Cuts off the frame's two columns. With black ink the frame would otherwise count as the
    // character, and top would come out as 1 instead of 3.
    const std::string inside = rows[y].substr(1, 18);
    for (char c : inside)
      EXPECT_TRUE(c == '.' || c == ink) << "row " << y << ": " << rows[y];
    if (inside.find(ink) != std::string::npos) {
      // The first inked row sets top once, while each later one moves bottom down.
      if (top < 0) top = y;
      bottom = y;
    }
  }
  EXPECT_EQ(top, 3);
  EXPECT_EQ(bottom, 16);
}

TEST(BuiltInPicturesTest, RankStrips) {
  for (int i = 0; i < resources::kRankStripCount; ++i) {
    SCOPED_TRACE(i);
    const PixelImage& strip = resources::RankStrip(i);
    // These sizes are asserted, not just expected, because the cell checks below read pixels up to
    // x = 79 and y = 19.
    ASSERT_EQ(strip.Width(), 80);
    ASSERT_EQ(strip.Height(), 20);
    // The cells start at x = 0, 20, 40 and 60 and must be red, black, red, black.
    for (int cell = 0; cell < 4; ++cell)
      ExpectCardCell(strip, cell * 20, cell % 2 == 0 ? 'R' : '#');
  }
  EXPECT_TRUE(resources::RankStrip(-1).Empty());
  EXPECT_TRUE(resources::RankStrip(13).Empty());
}

TEST(BuiltInPicturesTest, JokersAndModel) {
  ExpectCardCell(resources::JokerPicture(resources::Joker::kBlack), 0, '#');
  ExpectCardCell(resources::JokerPicture(resources::Joker::kRed), 0, 'R');
  EXPECT_EQ(resources::JokerPicture(resources::Joker::kRed).Width(), 20);
  EXPECT_EQ(resources::ModelPicture(), PixelImage(20, 20, kWhite));
}

TEST(BuiltInPicturesTest, IconsBannerAndTexts) {
  struct Size {
    const PixelImage* picture;
    int width, height;
  };
  for (const Size& s :
       {Size{&resources::LockIconPicture(), 32, 32}, Size{&resources::FormIconPicture(), 48, 48},
        Size{&resources::AboutBannerPicture(), 640, 253}}) {
    EXPECT_EQ(s.picture->Width(), s.width);
    EXPECT_EQ(s.picture->Height(), s.height);
  }
  // Icons stand on their transparent colour at the corners.
  EXPECT_EQ(resources::LockIconPicture().Pixel(0, 0), resources::kIconTransparent);
  EXPECT_EQ(resources::FormIconPicture().Pixel(0, 47), resources::kIconTransparent);
  for (int t = 0; t < resources::kTextCount; ++t) {
    SCOPED_TRACE(t);
    const PixelImage& text = resources::TextPicture(static_cast<resources::Text>(t));
    EXPECT_EQ(text.Height(), 13);
    int ink = 0;
    for (int y = 0; y < text.Height(); ++y) {
      // Any pixel with green below 128 counts as ink, so black and pure red both do and white does
      // not. The total only has to show that the text is not blank.
      for (int x = 0; x < text.Width(); ++x)
        ink += GreenOf(text.Pixel(x, y)) < 128;
    }
    EXPECT_GT(ink, 10);
  }
}

TEST(PngIoTest, RoundTripAndFailures) {
  // Unequal sides, three different channel values and one odd pixel in the last corner make
  // swapped dimensions, swapped channels or a flipped picture show up in the comparison.
  PixelImage image(3, 2, MakeColour(10, 20, 30));
  image.SetPixel(2, 1, MakeColour(250, 0, 5));
  const std::string path = testing::TempDir() + "qv_png_io_test.png";
  ASSERT_TRUE(WritePng(path, image));
  PixelImage read;
  ASSERT_TRUE(ReadPng(path, read));
  EXPECT_EQ(read, image);
  std::remove(path.c_str());

  // A known red pixel that each failed read or decode below must leave as it was.
  PixelImage untouched(1, 1, kRed);
  EXPECT_FALSE(ReadPng(path, untouched));  // gone now
  EXPECT_EQ(untouched, PixelImage(1, 1, kRed));
  const unsigned char garbage[] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
  EXPECT_FALSE(DecodePng(garbage, sizeof garbage, untouched));
  EXPECT_FALSE(DecodePng(nullptr, 0, untouched));
  EXPECT_EQ(untouched, PixelImage(1, 1, kRed));
  // A picture was written to this same path above, so here it is the empty picture that must be
  // refused; the next line has a good picture and a folder that does not exist.
  EXPECT_FALSE(WritePng(path, PixelImage()));
  EXPECT_FALSE(WritePng(testing::TempDir() + "no/such/folder/x.png", image));
}

}  // namespace
}  // namespace qv

#include <gtest/gtest.h>

#include <vector>

#include "capture/capture.h"
#include "capture/strips.h"
#include "imaging/binarize.h"
#include "platform/sim_desktop.h"

namespace qv {
namespace {

// Every pixel of the window tells where it lies in the window: red and green
// the low bytes of x and y, blue their high bits. Light and dark pixels mix,
// so a binarised copy differs from it.
Colour WindowPixel(int x, int y) {
  return MakeColour(x & 0xFF, y & 0xFF, ((x >> 8) & 0x0F) | ((y >> 8) << 4));
}

void PaintCoordinates(const Rect& area, PixelImage& out) {
  for (int y = 0; y < out.Height(); ++y) {
    for (int x = 0; x < out.Width(); ++x) {
      out.SetPixel(x, y, WindowPixel(area.Left + x, area.Top + y));
    }
  }
}

struct GameWindowTest : ::testing::Test {
  SimDesktop desk{1366, 768};
  // The colour strips and their work copies, as the tracker keeps them.
  PixelImage hand_strip, table_strip, hand_work, table_work;

  WindowHandle AddCentredWindow(int width, int height) {
    const int left = 683 - width / 2;
    const int top = 384 - height / 2;
    return desk.AddWindow({left, top, left + width, top + height});
  }
};

struct SizeCase {
  int Width;
  int Height;
  bool Accepted;
};

TEST_F(GameWindowTest, AcceptsOnlySizesStrictlyInsideTheRange) {
  const SizeCase cases[] = {
      {700, 700, false}, {701, 700, true}, {899, 700, true},  {900, 700, false}, {800, 600, false},
      {800, 601, true},  {800, 799, true}, {800, 800, false}, {754, 683, true},  {1366, 768, false},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Width << " x " << c.Height);
    const WindowHandle window = AddCentredWindow(c.Width, c.Height);
    Rect rect{1, 2, 3, 4};
    EXPECT_EQ(FindGameWindow(desk, rect), c.Accepted ? window : kNoWindow);
    Rect expected;
    desk.GetWindowRect(window, expected);
    // Also a rejected window leaves its rectangle.
    EXPECT_EQ(rect, expected);
    EXPECT_EQ(IsAcceptedGameWindowSize(expected), c.Accepted);
    desk.DestroyWindow(window);
  }
}

TEST_F(GameWindowTest, AChildUnderTheCentreIsTakenWithItsOwnSize) {
  const WindowHandle frame = AddCentredWindow(1000, 760);
  const WindowHandle table = desk.AddChildWindow(frame, {100, 30, 900, 730});
  Rect rect;
  EXPECT_EQ(FindGameWindow(desk, rect), table);
  EXPECT_EQ(rect.Right - rect.Left, 800);
  EXPECT_EQ(rect.Bottom - rect.Top, 700);
}

// A desktop whose window under the point is set by the test, to reach the
// checks that follow WindowFromPoint: a window that is hidden or destroyed
// by the time it is looked at, or one that vanishes before its rectangle is
// read. It also records the point asked for.
struct RacyDesktop : SimDesktop {
  using SimDesktop::SimDesktop;
  WindowHandle WindowFromPoint(int x, int y) override {
    asked = {x, y};
    return under_point;
  }
  bool GetWindowRect(WindowHandle window, Rect& rect) override {
    return vanish_before_rect ? false : SimDesktop::GetWindowRect(window, rect);
  }
  WindowHandle under_point = kNoWindow;
  bool vanish_before_rect = false;
  std::pair<int, int> asked;
};

TEST(GameWindowFinder, NoWindowOrAnInvisibleOneLeavesTheRectangle) {
  RacyDesktop desk(1366, 768);
  const Rect old{5, 6, 7, 8};
  const WindowHandle hidden = desk.AddWindow({300, 50, 1100, 750}, 0, false);
  const WindowHandle gone = desk.AddWindow({300, 50, 1100, 750});
  desk.DestroyWindow(gone);
  for (const WindowHandle w : {kNoWindow, hidden, gone}) {
    desk.under_point = w;
    Rect rect = old;
    EXPECT_EQ(FindGameWindow(desk, rect), kNoWindow);
    EXPECT_EQ(rect, old);
  }
}

TEST(GameWindowFinder, AWindowThatVanishesBeforeItsRectangleIsRejected) {
  RacyDesktop desk(1366, 768);
  desk.under_point = desk.AddWindow({300, 50, 1100, 750});
  desk.vanish_before_rect = true;
  Rect rect{5, 6, 7, 8};
  EXPECT_EQ(FindGameWindow(desk, rect), kNoWindow);
  EXPECT_EQ(rect, Rect{});
}

TEST(GameWindowFinder, LooksAtTheCentreOfTheScreen) {
  struct Case {
    int Width, Height, X, Y;
  };
  for (const Case& c :
       {Case{1366, 768, 683, 384}, Case{1920, 1080, 960, 540}, Case{1365, 767, 682, 383}}) {
    RacyDesktop desk(c.Width, c.Height);
    Rect rect;
    FindGameWindow(desk, rect);
    EXPECT_EQ(desk.asked, (std::pair<int, int>{c.X, c.Y}));
  }
}

TEST(StripGeometry, StripsOfAWindowAndOfItMoved) {
  const Rect window{100, 50, 854, 733};
  EXPECT_EQ(TableStripRect(window), (Rect{167, 316, 793, 398}));
  EXPECT_EQ(HandStripRect(window), (Rect{190, 575, 823, 723}));

  for (const auto& [dx, dy] : {std::pair{-100, -50}, std::pair{1000, 333}, std::pair{-437, 21}}) {
    const Rect moved{window.Left + dx, window.Top + dy, window.Right + dx, window.Bottom + dy};
    EXPECT_EQ(TableStripRect(moved), (Rect{167 + dx, 316 + dy, 793 + dx, 398 + dy}));
    EXPECT_EQ(HandStripRect(moved), (Rect{190 + dx, 575 + dy, 823 + dx, 723 + dy}));
  }
}

TEST(StripGeometry, DropsTheRemainderAfterTheProduct) {
  // 799 x 699: 799 * 12 / 100 = 95.88 -> 95, where 799 * 0.12 rounded would
  // give 96; 699 * 77 / 100 = 538.23 -> 538.
  const Rect window{0, 0, 799, 699};
  EXPECT_EQ(HandStripRect(window), (Rect{95, 538, 767, 689}));
  EXPECT_EQ(TableStripRect(window), (Rect{71, 272, 735, 356}));
}

TEST_F(GameWindowTest, CapturesBothStripsIntoTheImagesAndIndependentWorkCopies) {
  const WindowHandle window = desk.AddWindow({100, 50, 854, 733});
  desk.SetWindowPainter(window, PaintCoordinates);

  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "in place" : "moved");
    Rect rect;
    ASSERT_EQ(FindGameWindow(desk, rect), window);
    CaptureTableStrip(desk, rect, table_strip, table_work);
    CaptureHandStrip(desk, rect, hand_strip, hand_work);
    const PixelImage& table = table_strip;
    const PixelImage& hand = hand_strip;
    ASSERT_EQ(table.Width(), 626);
    ASSERT_EQ(table.Height(), 82);
    ASSERT_EQ(hand.Width(), 633);
    ASSERT_EQ(hand.Height(), 148);
    // Strip pixel (0, 0) is window pixel (67, 266) and (90, 525); the last
    // one is one before the strip's right and bottom edges.
    EXPECT_EQ(table.Pixel(0, 0), WindowPixel(67, 266));
    EXPECT_EQ(table.Pixel(625, 81), WindowPixel(692, 347));
    EXPECT_EQ(hand.Pixel(0, 0), WindowPixel(90, 525));
    EXPECT_EQ(hand.Pixel(632, 147), WindowPixel(722, 672));
    EXPECT_EQ(table_work, table);
    EXPECT_EQ(hand_work, hand);

    desk.MoveWindowBy(window, 37, -20);
  }
}

TEST_F(GameWindowTest, BinarisingTheWorkCopyLeavesTheColourStrip) {
  const WindowHandle window = desk.AddWindow({100, 50, 854, 733});
  desk.SetWindowPainter(window, PaintCoordinates);
  Rect rect;
  ASSERT_EQ(FindGameWindow(desk, rect), window);
  CaptureHandStrip(desk, rect, hand_strip, hand_work);
  CaptureTableStrip(desk, rect, table_strip, table_work);
  const PixelImage hand = hand_strip;
  const PixelImage table = table_strip;

  BinarizeBitmap(hand_work);
  BinarizeBitmap(table_work);
  EXPECT_EQ(hand_strip, hand);
  EXPECT_EQ(table_strip, table);
  EXPECT_NE(hand_work, hand);
  EXPECT_NE(table_work, table);
}

TEST_F(GameWindowTest, AStripBeyondTheScreenKeepsItsFullSize) {
  // The window hangs 100 pixels below the screen's bottom edge.
  const Rect rect{300, 168, 1054, 851};
  desk.SetWindowPainter(desk.AddWindow(rect), PaintCoordinates);
  CaptureHandStrip(desk, rect, hand_strip, hand_work);
  const PixelImage& hand = hand_strip;
  ASSERT_EQ(hand.Width(), 633);
  ASSERT_EQ(hand.Height(), 148);                       // rows 693 to 840 of the screen
  EXPECT_EQ(hand.Pixel(0, 74), WindowPixel(90, 599));  // screen row 767
  EXPECT_EQ(hand.Pixel(0, 75), MakeColour(0, 0, 0));   // beyond the screen
  EXPECT_EQ(hand.Pixel(632, 147), MakeColour(0, 0, 0));
}

// The work copies are copies of the captured strip, not screen copies of
// their own: each call costs one copy of the screen, the one expensive step
// of a tick. Whether a screen copy gives back its display context, memory
// context and bitmap is the platform's business alone (the counter only
// asks for pixels): the Windows platform test counts GDI objects over 500
// copies, and the end-to-end run under Wine fails when the counter's memory
// grows while it idles beside the table, as a leaked strip bitmap makes it.
TEST_F(GameWindowTest, EachCaptureIsOneScreenCopy) {
  const WindowHandle window = desk.AddWindow({100, 50, 854, 733});
  desk.SetWindowPainter(window, PaintCoordinates);
  Rect rect;
  ASSERT_EQ(FindGameWindow(desk, rect), window);
  for (int i = 0; i < 3; ++i) {
    CaptureHandStrip(desk, rect, hand_strip, hand_work);
    EXPECT_EQ(desk.TotalCaptures(), 2 * i + 1);
    CaptureTableStrip(desk, rect, table_strip, table_work);
    EXPECT_EQ(desk.TotalCaptures(), 2 * i + 2);
  }
}

}  // namespace
}  // namespace qv

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "capture/capture.h"
#include "capture/strips.h"
#include "imaging/binarize.h"
#include "imaging/read_guard.h"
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
    return desk.Screen().AddWindow({left, top, left + width, top + height});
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
    const FoundWindow found = FindGameWindow(desk);
    EXPECT_EQ(found.Table(), c.Accepted ? window : kNoWindow);
    EXPECT_EQ(found.Window, window);
    EXPECT_EQ(found.Accepted, c.Accepted);
    Rect expected;
    desk.GetWindowRect(window, expected);
    // Also a rejected window is told with its rectangle.
    EXPECT_EQ(found.Bounds, expected);
    EXPECT_EQ(IsAcceptedGameWindowSize(expected), c.Accepted);
    desk.Screen().DestroyWindow(window);
  }
}

TEST_F(GameWindowTest, AChildUnderTheCentreIsTakenWithItsOwnSize) {
  const WindowHandle frame = AddCentredWindow(1000, 760);
  const WindowHandle table = desk.Screen().AddChildWindow(frame, {100, 30, 900, 730});
  const FoundWindow found = FindGameWindow(desk);
  EXPECT_EQ(found.Table(), table);
  const Rect& rect = found.Bounds;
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

TEST(GameWindowFinder, NoWindowOrAnInvisibleOneIsNoWindow) {
  RacyDesktop desk(1366, 768);
  const WindowHandle hidden = desk.Screen().AddWindow({300, 50, 1100, 750}, 0, false);
  const WindowHandle gone = desk.Screen().AddWindow({300, 50, 1100, 750});
  desk.Screen().DestroyWindow(gone);
  for (const WindowHandle w : {kNoWindow, hidden, gone}) {
    desk.under_point = w;
    const FoundWindow found = FindGameWindow(desk);
    EXPECT_EQ(found.Window, kNoWindow);
    EXPECT_FALSE(found.Accepted);
    EXPECT_EQ(found.Bounds, Rect{});
  }
}

// The window the caller asks about itself is not asked whether it exists and
// shows: hidden by the time it is looked at, it is taken on its size and its
// rectangle written (the caller's own point query then passes it over);
// gone, it leaves an empty rectangle, as seen but refused. Other windows are
// asked as always.
TEST(GameWindowFinder, TheWindowTheCallerAsksAboutItselfIsTakenOnItsSize) {
  RacyDesktop desk(1366, 768);
  const Rect table{300, 50, 1100, 750};
  const WindowHandle hidden = desk.Screen().AddWindow(table, 0, false);
  const WindowHandle gone = desk.Screen().AddWindow(table);
  desk.Screen().DestroyWindow(gone);
  const WindowHandle other = desk.Screen().AddWindow(table, 0, false);

  desk.under_point = hidden;
  FoundWindow found = FindGameWindow(desk, hidden);
  EXPECT_EQ(found.Table(), hidden);
  EXPECT_EQ(found.Bounds, table);

  desk.under_point = gone;
  found = FindGameWindow(desk, gone);
  EXPECT_EQ(found.Table(), kNoWindow);
  EXPECT_EQ(found.Window, gone);
  EXPECT_EQ(found.Bounds, Rect{});

  desk.under_point = other;
  found = FindGameWindow(desk, hidden);
  EXPECT_EQ(found.Table(), kNoWindow);
  EXPECT_EQ(found.Window, kNoWindow);
}

TEST(GameWindowFinder, AWindowThatVanishesBeforeItsRectangleIsRejected) {
  RacyDesktop desk(1366, 768);
  desk.under_point = desk.Screen().AddWindow({300, 50, 1100, 750});
  desk.vanish_before_rect = true;
  const FoundWindow found = FindGameWindow(desk);
  EXPECT_EQ(found.Table(), kNoWindow);
  EXPECT_EQ(found.Bounds, Rect{});
}

TEST(GameWindowFinder, LooksAtTheCentreOfTheScreen) {
  struct Case {
    int Width, Height, X, Y;
  };
  for (const Case& c :
       {Case{1366, 768, 683, 384}, Case{1920, 1080, 960, 540}, Case{1365, 767, 682, 383}}) {
    RacyDesktop desk(c.Width, c.Height);
    FindGameWindow(desk);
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
  const WindowHandle window = desk.Screen().AddWindow({100, 50, 854, 733});
  desk.Screen().SetWindowPainter(window, PaintCoordinates);

  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "in place" : "moved");
    const FoundWindow found = FindGameWindow(desk);
    ASSERT_EQ(found.Table(), window);
    const Rect rect = found.Bounds;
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

    desk.Screen().MoveWindowBy(window, 37, -20);
  }
}

TEST_F(GameWindowTest, BinarisingTheWorkCopyLeavesTheColourStrip) {
  const WindowHandle window = desk.Screen().AddWindow({100, 50, 854, 733});
  desk.Screen().SetWindowPainter(window, PaintCoordinates);
  const FoundWindow found = FindGameWindow(desk);
  ASSERT_EQ(found.Table(), window);
  const Rect rect = found.Bounds;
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
  desk.Screen().SetWindowPainter(desk.Screen().AddWindow(rect), PaintCoordinates);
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
  const WindowHandle window = desk.Screen().AddWindow({100, 50, 854, 733});
  desk.Screen().SetWindowPainter(window, PaintCoordinates);
  const FoundWindow found = FindGameWindow(desk);
  ASSERT_EQ(found.Table(), window);
  const Rect rect = found.Bounds;
  for (int i = 0; i < 3; ++i) {
    CaptureHandStrip(desk, rect, hand_strip, hand_work);
    EXPECT_EQ(desk.Screen().TotalCaptures(), 2 * i + 1);
    CaptureTableStrip(desk, rect, table_strip, table_work);
    EXPECT_EQ(desk.Screen().TotalCaptures(), 2 * i + 2);
  }
}

// --- Looks at part of a strip -------------------------------------------------

// Colours that the binarising rules decide (white, black, strong red) and
// ones they leave to the carry from the pixel before (grey, a card back's
// red, a mid tone).
constexpr Colour kDecided[] = {MakeColour(255, 255, 255), MakeColour(20, 20, 20),
                               MakeColour(220, 30, 30)};
constexpr Colour kUndecided[] = {MakeColour(128, 128, 128), MakeColour(150, 40, 40),
                                 MakeColour(200, 170, 90)};

// Runs of 1 to 4 pixels of either kind, mixed by a hash of the place, so
// that carries run across runs, row ends and part edges alike. With
// `open_rows`, every seventh row is undecided from the window's left edge to
// its 250th column: its carry comes from the row above, or is left open when
// the row above was not copied to its end.
Colour MixedPixel(int x, int y, bool open_rows) {
  if (open_rows && y % 7 == 3 && x < 250) return kUndecided[(x / 5) % 3];
  const std::uint32_t run = static_cast<std::uint32_t>(x / (1 + (y % 4)));
  std::uint32_t h = run * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return (h & 3) == 0 ? kUndecided[(h >> 4) % 3] : kDecided[(h >> 4) % 3];
}

struct StripLookTest : GameWindowTest {
  static constexpr Colour kPoison = MakeColour(1, 2, 3);
  const Rect window_rect{100, 50, 854, 733};
  WindowHandle window = desk.Screen().AddWindow(window_rect);

  void Paint(bool open_rows) {
    desk.Screen().SetWindowPainter(window, [open_rows](const Rect& area, PixelImage& out) {
      for (int y = 0; y < out.Height(); ++y) {
        for (int x = 0; x < out.Width(); ++x)
          out.SetPixel(x, y, MixedPixel(area.Left + x, area.Top + y, open_rows));
      }
    });
  }

  // A whole copy of the strip, and its binarised work copy, the old way.
  void WholeCopy(Strip strip, PixelImage& colour, PixelImage& work) {
    if (strip == Strip::kHand) {
      CaptureHandStrip(desk, window_rect, colour, work);
    } else {
      CaptureTableStrip(desk, window_rect, colour, work);
    }
    BinarizeBitmap(work);
  }
};

// A look guards what it leaves in its images (the tick's readers may read
// its part alone); the tests below also look at what lies outside it.
PixelImage Unguarded(PixelImage image) {
  image.EndReadGuard();
  return image;
}

// Whether two images agree on every pixel of `area` (clipped to them).
::testing::AssertionResult SameIn(const PixelImage& guarded_a, const PixelImage& guarded_b,
                                  const Rect& area) {
  const PixelImage a = Unguarded(guarded_a);
  const PixelImage b = Unguarded(guarded_b);
  if (a.Width() != b.Width() || a.Height() != b.Height()) {
    return ::testing::AssertionFailure() << "sizes differ";
  }
  for (int y = std::max(area.Top, 0); y < std::min(area.Bottom, a.Height()); ++y) {
    for (int x = std::max(area.Left, 0); x < std::min(area.Right, a.Width()); ++x) {
      if (a.Pixel(x, y) != b.Pixel(x, y)) {
        return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " differs";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Whether every pixel of the image outside `kept` is still the poison.
::testing::AssertionResult UntouchedOutside(const PixelImage& guarded, const Rect& kept) {
  const PixelImage image = Unguarded(guarded);
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      const bool inside = x >= kept.Left && x < kept.Right && y >= kept.Top && y < kept.Bottom;
      if (!inside && image.Pixel(x, y) != StripLookTest::kPoison) {
        return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " was written";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

struct PartCase {
  Strip Which;
  Rect Part;
};

// Parts where the ticks look (the new-round check's band, the table's band
// under its top line), parts at every edge and corner, one pixel, the whole
// strip, and parts reaching past the strip (clipped to it). A part below the
// strip's top row starts a few columns in, as the ticks' parts do: at column
// 0 its first row would have no pixel to take a carry from.
const PartCase kParts[] = {
    {Strip::kHand, kWholeStrip},          {Strip::kHand, {12, 41, 160, 77}},
    {Strip::kHand, {12, 5, 633, 115}},    {Strip::kHand, {0, 0, 1, 1}},
    {Strip::kHand, {632, 147, 633, 148}}, {Strip::kHand, {300, 60, 301, 61}},
    {Strip::kHand, {16, 100, 633, 148}},  {Strip::kHand, {-40, -9, 900, 20}},
    {Strip::kTable, kWholeStrip},         {Strip::kTable, {16, 25, 626, 66}},
    {Strip::kTable, {18, 30, 95, 66}},    {Strip::kTable, {462, 0, 626, 82}},
};

TEST_F(StripLookTest, APartHoldsWhatAWholeCopyHoldsThereAndNothingMoreIsCopied) {
  Paint(false);
  for (const PartCase& c : kParts) {
    SCOPED_TRACE(::testing::Message()
                 << (c.Which == Strip::kHand ? "hand " : "table ") << c.Part.Left << ","
                 << c.Part.Top << "," << c.Part.Right << "," << c.Part.Bottom);
    PixelImage whole_colour, whole_work;
    WholeCopy(c.Which, whole_colour, whole_work);
    const int w = whole_colour.Width();
    const int h = whole_colour.Height();
    PixelImage colour(w, h, kPoison);
    PixelImage work(w, h, kPoison);
    StripLook look(c.Which);
    const int captures = desk.Screen().TotalCaptures();
    look.Look(desk, window_rect, c.Part, colour, work);
    EXPECT_EQ(desk.Screen().TotalCaptures(), captures + 1);
    EXPECT_EQ(look.WiderLooks(), 0);
    const Rect part{std::max(c.Part.Left, 0), std::max(c.Part.Top, 0), std::min(c.Part.Right, w),
                    std::min(c.Part.Bottom, h)};
    EXPECT_TRUE(SameIn(work, whole_work, part));
    // The colour strip holds the part's rows from the strip's left edge, for
    // the carries, and nothing else; the work copy only the part.
    const Rect copied{0, part.Top, part.Right, part.Bottom};
    EXPECT_TRUE(SameIn(colour, whole_colour, copied));
    EXPECT_TRUE(UntouchedOutside(colour, copied));
    EXPECT_TRUE(UntouchedOutside(work, part));
  }
}

TEST_F(StripLookTest, ACarryLeftOpenIsWorkedOutFromTheTopAndLaterLooksStartThere) {
  Paint(true);
  // The band of the new-round check: its rows are undecided left of it, and
  // the rows above were not copied to their end, so carries are left open.
  const Rect part{12, 41, 160, 77};
  PixelImage whole_colour, whole_work;
  WholeCopy(Strip::kHand, whole_colour, whole_work);
  StripLook look(Strip::kHand);
  int captures = desk.Screen().TotalCaptures();
  look.Look(desk, window_rect, part, hand_strip, hand_work);
  EXPECT_TRUE(SameIn(hand_work, whole_work, part));
  EXPECT_EQ(look.WiderLooks(), 1);
  EXPECT_EQ(desk.Screen().TotalCaptures(), captures + 2);  // the part, then from the top

  // The next 50 looks copy from the top at once: one copy each.
  for (int i = 0; i < 50; ++i) {
    captures = desk.Screen().TotalCaptures();
    look.Look(desk, window_rect, part, hand_strip, hand_work);
    ASSERT_EQ(desk.Screen().TotalCaptures(), captures + 1);
    ASSERT_TRUE(SameIn(hand_work, whole_work, part));
  }
  EXPECT_EQ(look.WiderLooks(), 51);

  // Then the part alone again, which is enough once the screen lets it be.
  Paint(false);
  WholeCopy(Strip::kHand, whole_colour, whole_work);
  captures = desk.Screen().TotalCaptures();
  look.Look(desk, window_rect, part, hand_strip, hand_work);
  EXPECT_EQ(desk.Screen().TotalCaptures(), captures + 1);
  EXPECT_EQ(look.WiderLooks(), 51);
  EXPECT_TRUE(SameIn(hand_work, whole_work, part));
}

TEST_F(StripLookTest, RowsToTheStripsRightEdgeTakeTheirCarryFromTheRowAbove) {
  Paint(true);
  // The slow tick's band and the fast tick's look before the deal: whole
  // rows, so only the band's first row may leave its carry open, and with
  // row 3 of the pattern above the band it does not.
  for (const PartCase& c :
       {PartCase{Strip::kHand, {12, 5, 633, 115}}, PartCase{Strip::kTable, {16, 25, 626, 66}}}) {
    PixelImage whole_colour, whole_work;
    WholeCopy(c.Which, whole_colour, whole_work);
    StripLook look(c.Which);
    PixelImage colour, work;
    look.Look(desk, window_rect, c.Part, colour, work);
    EXPECT_EQ(look.WiderLooks(), 0);
    EXPECT_TRUE(SameIn(work, whole_work, c.Part));
  }
}

TEST_F(StripLookTest, APartBeyondTheScreenIsBlackThereAsAWholeCopyIs) {
  // The window hangs 100 pixels below the screen's bottom edge.
  const Rect low{300, 168, 1054, 851};
  desk.Screen().SetWindowPainter(desk.Screen().AddWindow(low), PaintCoordinates);
  CaptureHandStrip(desk, low, hand_strip, hand_work);
  const PixelImage whole = hand_strip;
  StripLook look(Strip::kHand);
  PixelImage colour, work;
  const Rect part{12, 60, 160, 100};  // rows 753 to 792 of the screen
  look.Look(desk, low, part, colour, work);
  EXPECT_TRUE(SameIn(colour, whole, {0, 60, 160, 100}));
  EXPECT_EQ(colour.Pixel(20, 74), WindowPixel(110, 599));  // screen row 767
  EXPECT_EQ(colour.Pixel(20, 75), MakeColour(0, 0, 0));    // beyond the screen
}

TEST_F(StripLookTest, NoiseOutsideThePartLeavesThePartAsItWas) {
  Paint(false);
  PixelImage whole_colour, whole_work;
  WholeCopy(Strip::kHand, whole_colour, whole_work);
  StripLook look(Strip::kHand);
  look.FillOutsideWithNoise(true);
  const Rect part{12, 41, 160, 77};
  PixelImage colour, work, noise_before;
  for (int i = 0; i < 2; ++i) {
    look.Look(desk, window_rect, part, colour, work);
    EXPECT_TRUE(SameIn(colour, whole_colour, {0, 41, 160, 77}));
    EXPECT_TRUE(SameIn(work, whole_work, part));
    // Outside, noise, and new noise at every look.
    EXPECT_FALSE(SameIn(work, whole_work, {0, 0, 633, 41}));
    EXPECT_FALSE(SameIn(work, noise_before, {0, 0, 633, 41}));
    noise_before = work;
  }
}

// What a look leaves readable: the work copy its part, the colour strip the
// part's rows from the strip's left edge, what a look from the top copied
// all of its rows; reading a pixel beside them ends the run at once.
TEST_F(StripLookTest, ALookGuardsBothImagesToWhatItCopied) {
  if (!kReadsGuarded) GTEST_SKIP() << "the read guard is compiled out";
  Paint(false);
  StripLook look(Strip::kHand);
  const Rect part{12, 41, 160, 77};
  look.Look(desk, window_rect, part, hand_strip, hand_work);
  EXPECT_EQ(hand_work.ReadablePart(), part);
  EXPECT_EQ(hand_strip.ReadablePart(), (Rect{0, 41, 160, 77}));
  hand_work.Pixel(12, 41);
  hand_work.Pixel(159, 76);
  EXPECT_DEATH(hand_work.Pixel(11, 41), "read guard: PixelImage::Pixel read pixel \\(11, 41\\)");
  EXPECT_DEATH(hand_strip.Pixel(160, 41), "read guard: PixelImage::Pixel read pixel \\(160, 41\\)");

  look.Look(desk, window_rect, kWholeStrip, hand_strip, hand_work);
  EXPECT_EQ(hand_work.ReadablePart(), (Rect{0, 0, 633, 148}));
  EXPECT_EQ(hand_strip.ReadablePart(), (Rect{0, 0, 633, 148}));

  Paint(true);  // carries left open: the look copies from the top
  look.Look(desk, window_rect, part, hand_strip, hand_work);
  ASSERT_EQ(look.WiderLooks(), 1);
  EXPECT_EQ(hand_work.ReadablePart(), (Rect{0, 0, 633, 77}));
  EXPECT_EQ(hand_strip.ReadablePart(), (Rect{0, 0, 633, 77}));
}

TEST_F(StripLookTest, AStripThePlatformRefusesLeavesBothImagesEmpty) {
  const Rect huge{0, 0, 2'000'000'000, 2'000'000'000};
  StripLook look(Strip::kTable);
  PixelImage colour(5, 5), work(5, 5);
  look.Look(desk, huge, {0, 0, 10, 10}, colour, work);
  EXPECT_TRUE(colour.Empty());
  EXPECT_TRUE(work.Empty());
}

}  // namespace
}  // namespace qv

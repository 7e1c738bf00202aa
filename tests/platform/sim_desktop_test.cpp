/*
 * Checks a simulated desktop from the bottom up: the window stack and captures on a bare
 * SimScreen, timers and events on a bare SimClock, then the main window and dialogs on a
 * SimDesktop, which holds a screen and a clock of its own. Time is simulated milliseconds that
 * move when a test runs the clock or something sleeps, so the expected times are exact. A Recorder
 * passed in as the client collects timer firings, clicks and closes, and its handlers act from
 * inside the running loop. Captures are turned into text by AsText, so an expected picture can be
 * read straight from the test. Rectangles are half-open throughout: Right and Bottom lie one past
 * the last pixel.
 */
#include "platform/sim_desktop.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qv {
namespace {

// The six colours must stay pairwise different, because AsText tells the windows apart by colour
// alone. A colour added here needs a letter there too, or it shows as '?'.
constexpr Colour kDesk = MakeColour(0, 128, 128);
constexpr Colour kBlack = MakeColour(0, 0, 0);
constexpr Colour kA = MakeColour(200, 0, 0);
constexpr Colour kB = MakeColour(0, 200, 0);
constexpr Colour kC = MakeColour(0, 0, 200);
constexpr Colour kD = MakeColour(200, 200, 0);

// A capture as text: '.' desktop, '#' black, A B C D the window colours.
std::vector<std::string> AsText(const PixelImage& image) {
  std::vector<std::string> rows;
  for (int y = 0; y < image.Height(); ++y) {
    std::string row;
    for (int x = 0; x < image.Width(); ++x) {
      const Colour c = image.Pixel(x, y);
      // Compares exact colours, so '.' appears only where a test has called
      // SetDesktopColour(kDesk) or drawn that same colour. Black stands for whatever the capture
      // leaves beyond the screen's edge.
      row += c == kDesk    ? '.'
             : c == kBlack ? '#'
             : c == kA     ? 'A'
             : c == kB     ? 'B'
             : c == kC     ? 'C'
             : c == kD     ? 'D'
                           : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// Records what the desktop delivers; a handler may be set per timer.
struct Recorder : PlatformClient {
  // Keeps a reference to the clock, not a copy, so the clock must outlive the recorder. The tests
  // declare the clock or the desktop first for this reason.
  explicit Recorder(const SimClock& c) : clock(c) {}
  void OnTimer(int id) override {
    // The firing is noted before the handler runs, so the entry holds the time at which the tick
    // began. A handler that starts at 100 and sleeps 250 ms is still listed at 100, though the
    // clock reads 350 when it returns.
    fires.emplace_back(clock.Now(), id);
    if (auto it = handlers.find(id); it != handlers.end()) it->second();
  }
  void OnMainWindowClick(int x, int y) override { clicks.emplace_back(x, y); }
  void OnMainWindowClose() override { ++closes; }

  const SimClock& clock;
  std::vector<std::pair<SimTime, int>> fires;
  // Keyed by timer id. A timer without an entry here is still recorded in fires, it just does
  // nothing more.
  std::map<int, std::function<void()>> handlers;
  std::vector<std::pair<int, int>> clicks;
  int closes = 0;
};

// --- Windows -------------------------------------------------------------------

TEST(SimScreenWindows, FrontWindowAnswersWindowFromPointAndRaisingChangesIt) {
  SimClock clock;
  SimScreen screen(clock, 100, 100);
  // The windows overlap on 20..49 in both directions, so (30, 30) tells which one is in front,
  // while (10, 10) and (60, 60) each lie in a single window and do not depend on the order.
  const WindowHandle back = screen.AddWindow({0, 0, 50, 50});
  const WindowHandle front = screen.AddWindow({20, 20, 70, 70});
  EXPECT_EQ(screen.WindowFromPoint(30, 30), front);
  EXPECT_EQ(screen.WindowFromPoint(10, 10), back);
  EXPECT_EQ(screen.WindowFromPoint(60, 60), front);
  EXPECT_EQ(screen.WindowFromPoint(80, 80), kNoWindow);
  EXPECT_EQ(screen.WindowFromPoint(50, 10), kNoWindow);  // Right is one past

  screen.RaiseWindow(back);
  EXPECT_EQ(screen.WindowFromPoint(30, 30), back);
  screen.LowerWindow(back);
  EXPECT_EQ(screen.WindowFromPoint(30, 30), front);
}

// Topmost windows form a layer of their own: raising a normal window moves it to the front of the
// normal ones, still behind the pinned one. TopLevelWindows lists the stack from front to back.
// Once the flag is cleared, the same RaiseWindow call does bring the later window to the front.
TEST(SimScreenWindows, TopmostWindowsStayAboveNewOnes) {
  SimClock clock;
  SimScreen screen(clock, 100, 100);
  const WindowHandle pinned = screen.AddWindow({0, 0, 50, 50});
  screen.SetWindowTopmost(pinned, true);
  const WindowHandle later = screen.AddWindow({0, 0, 50, 50});
  screen.RaiseWindow(later);
  EXPECT_EQ(screen.WindowFromPoint(5, 5), pinned);
  EXPECT_EQ(screen.TopLevelWindows(), (std::vector<WindowHandle>{pinned, later}));
  screen.SetWindowTopmost(pinned, false);
  screen.RaiseWindow(later);
  EXPECT_EQ(screen.WindowFromPoint(5, 5), later);
}

// Hidden and disabled both take a window out of the hit test but differ otherwise: a hidden window
// keeps its valid handle and reports itself invisible, a disabled one still counts as visible. At
// the end the front window is disabled and the back one hidden, so the point has no window left.
TEST(SimScreenWindows, HiddenAndDisabledWindowsArePassedOver) {
  SimClock clock;
  SimScreen screen(clock, 100, 100);
  const WindowHandle back = screen.AddWindow({0, 0, 50, 50});
  const WindowHandle front = screen.AddWindow({0, 0, 50, 50});
  screen.SetWindowVisible(front, false);
  EXPECT_EQ(screen.WindowFromPoint(5, 5), back);
  EXPECT_TRUE(screen.IsWindow(front));
  EXPECT_FALSE(screen.IsWindowVisible(front));
  screen.SetWindowVisible(front, true);
  screen.SetWindowEnabled(front, false);
  EXPECT_EQ(screen.WindowFromPoint(5, 5), back);
  EXPECT_TRUE(screen.IsWindowVisible(front));
  screen.SetWindowVisible(back, false);
  EXPECT_EQ(screen.WindowFromPoint(5, 5), kNoWindow);
}

TEST(SimScreenWindows, ChildWindowsAreReportedAndMoveWithTheirParent) {
  SimClock clock;
  SimScreen screen(clock, 200, 200);
  const WindowHandle parent = screen.AddWindow({10, 10, 110, 110});
  // A child's rectangle is given relative to its parent's corner: {20, 30, 60, 70} inside a parent
  // at (10, 10) lies at {30, 40, 70, 80} on the screen. The grandchild adds up through both levels
  // to {30, 40, 40, 50}, which is why (32, 42) hits it and (35, 55) hits the child below it.
  const WindowHandle child = screen.AddChildWindow(parent, {20, 30, 60, 70});
  const WindowHandle grandchild = screen.AddChildWindow(child, {0, 0, 10, 10});
  EXPECT_EQ(screen.ParentOf(child), parent);

  Rect r;
  ASSERT_TRUE(screen.GetWindowRect(child, r));
  EXPECT_EQ(r, (Rect{30, 40, 70, 80}));
  EXPECT_EQ(screen.WindowFromPoint(35, 55), child);
  EXPECT_EQ(screen.WindowFromPoint(32, 42), grandchild);
  EXPECT_EQ(screen.WindowFromPoint(15, 15), parent);

  // Moving the parent carries the whole subtree: the grandchild goes from {30, 40, 40, 50} to {35,
  // 35, 45, 45} without a call of its own.
  screen.MoveWindowBy(parent, 5, -5);
  ASSERT_TRUE(screen.GetWindowRect(grandchild, r));
  EXPECT_EQ(r, (Rect{35, 35, 45, 45}));

  // A hidden child is passed over; the parent shows through.
  screen.SetWindowVisible(child, false);
  EXPECT_EQ(screen.WindowFromPoint(40, 50), parent);
  EXPECT_FALSE(screen.IsWindowVisible(grandchild));  // an ancestor is hidden
  screen.SetWindowVisible(child, true);
  screen.SetWindowVisible(parent, false);
  EXPECT_FALSE(screen.IsWindowVisible(child));
  EXPECT_EQ(screen.WindowFromPoint(40, 50), kNoWindow);
}

// The point (60, 60) lies in the child's own rectangle, {40, 40, 80, 80}, but the parent ends at
// 50. A child can be hit only where its parent reaches too, the same clipping that captures apply.
TEST(SimScreenWindows, ChildOutsideItsParentIsNotHit) {
  SimClock clock;
  SimScreen screen(clock, 200, 200);
  const WindowHandle parent = screen.AddWindow({0, 0, 50, 50});
  screen.AddChildWindow(parent, {40, 40, 80, 80});
  EXPECT_EQ(screen.WindowFromPoint(60, 60), kNoWindow);
}

TEST(SimScreenWindows, DestroyedHandlesAreGoneAndNeverReused) {
  SimClock clock;
  SimScreen screen(clock, 100, 100);
  const WindowHandle parent = screen.AddWindow({0, 0, 50, 50});
  const WindowHandle child = screen.AddChildWindow(parent, {0, 0, 10, 10});
  // Destroying a window takes its children with it, so both handles go dead from one call. Later
  // calls with a dead handle report failure and change nothing: GetWindowRect leaves r as it was,
  // and a new child under the dead parent comes back as kNoWindow.
  ASSERT_TRUE(screen.DestroyWindow(parent));
  EXPECT_FALSE(screen.IsWindow(parent));
  EXPECT_FALSE(screen.IsWindow(child));
  EXPECT_FALSE(screen.IsWindowVisible(parent));
  Rect r{1, 2, 3, 4};
  EXPECT_FALSE(screen.GetWindowRect(parent, r));
  EXPECT_EQ(r, (Rect{1, 2, 3, 4}));
  EXPECT_FALSE(screen.DestroyWindow(parent));
  EXPECT_EQ(screen.AddChildWindow(parent, {0, 0, 1, 1}), kNoWindow);
  // The new window sits where the destroyed one was, yet must have a handle of its own. Code that
  // still holds an old handle would otherwise take the new window for the one it knew.
  const WindowHandle next = screen.AddWindow({0, 0, 50, 50});
  EXPECT_NE(next, parent);
  EXPECT_NE(next, child);
  EXPECT_EQ(screen.WindowFromPoint(5, 5), next);
}

// --- Capture -----------------------------------------------------------------------

TEST(SimScreenCapture, ComposesWindowsInZOrderAndIsBlackBeyondTheScreen) {
  SimClock clock;
  SimScreen screen(clock, 8, 4);
  screen.SetDesktopColour(kDesk);
  screen.AddWindow({1, 0, 5, 3}, kA);
  const WindowHandle b = screen.AddWindow({3, 1, 7, 4}, kB);
  screen.AddChildWindow(b, {2, 0, 6, 1}, kC);  // reaches beyond its parent: clipped
  screen.AddWindow({0, 0, 8, 4}, kD, false);   // hidden: shows nothing

  // The target starts at 3 x 3 and must come back as 10 x 6, the size of the rectangle asked for.
  // That rectangle reaches one pixel past the 8 x 4 screen on all sides, which gives the black
  // rim, and puts screen pixel (x, y) at text column x + 1, row y + 1.
  PixelImage shot(3, 3);
  screen.CaptureScreenRect({-1, -1, 9, 5}, shot);
  EXPECT_EQ(AsText(shot), (std::vector<std::string>{
                              "##########",
                              "#.AAAA...#",
                              "#.AABBCC.#",
                              "#.AABBBB.#",
                              "#...BBBB.#",
                              "##########",
                          }));
}

// A window that covers the whole copy hides everything below it, so what the
// target held before (here, a copy of the same size) never shows through;
// windows above it and a hidden window over all still count as they should.
TEST(SimScreenCapture, ACoveringWindowHidesWhatLiesBelowAndWhatTheTargetHeld) {
  SimClock clock;
  SimScreen screen(clock, 10, 6);
  screen.SetDesktopColour(kDesk);
  screen.AddWindow({0, 0, 10, 6}, kA);
  const WindowHandle covering = screen.AddWindow({1, 1, 9, 5}, kB);
  screen.AddWindow({3, 2, 5, 3}, kC);
  screen.AddWindow({0, 0, 10, 6}, kD, false);  // hidden

  const std::vector<std::string> expected = {"BBBBBB", "BCCBBB", "BBBBBB"};
  // Filled with kD, a colour that no visible window here uses, so any pixel left over from before
  // the capture would show up as 'D'. The second capture, into an empty image, must give the same
  // text.
  PixelImage shot(6, 3, kD);
  screen.CaptureScreenRect({2, 1, 8, 4}, shot);
  EXPECT_EQ(AsText(shot), expected);
  PixelImage fresh;
  screen.CaptureScreenRect({2, 1, 8, 4}, fresh);
  EXPECT_EQ(AsText(fresh), expected);
  // One row more reaches past the covering window: the window below shows.
  screen.CaptureScreenRect({2, 1, 8, 5}, shot);
  EXPECT_EQ(AsText(shot)[3], "BBBBBB");
  // Now the rows are 2 to 5. The covering window ends at Bottom 5, so row 5 shows the window below
  // it, while the copy before, ending at row 4, was still covered completely.
  screen.CaptureScreenRect({2, 2, 8, 6}, shot);
  EXPECT_EQ(AsText(shot)[3], "AAAAAA");
  // A copy reaching past the screen's edge is black there, covered or not.
  screen.MoveWindowBy(covering, -1, -1);
  screen.CaptureScreenRect({-1, 0, 5, 1}, shot);
  EXPECT_EQ(AsText(shot)[0], "#BBBBB");
}

TEST(SimScreenCapture, PicturesAndPaintersGiveTheWindowContent) {
  SimClock clock;
  SimScreen screen(clock, 6, 3);
  screen.SetDesktopColour(kDesk);
  const WindowHandle pictured = screen.AddWindow({0, 0, 3, 3}, kA);
  // The picture is 2 x 2 in a window of 3 x 3: the pixels it does not reach keep the window's
  // background, hence the "AA" that starts the last row of the capture.
  PixelImage picture(2, 2, kB);
  picture.SetPixel(1, 1, kC);
  screen.SetWindowPixels(pictured, picture);

  const WindowHandle painted = screen.AddWindow({2, 0, 6, 3}, kA);
  std::vector<Rect> asked;
  // The painter gets the part it must supply in window coordinates, and an image whose pixel (0,
  // 0) is that part's corner. The image arrives already filled with the background, so the row
  // left untouched here shows up as 'A'.
  screen.SetWindowPainter(painted, [&](const Rect& area, PixelImage& out) {
    asked.push_back(area);
    // Columns of the window alternate C and D; the background stays in row 0.
    for (int y = 0; y < out.Height(); ++y) {
      for (int x = 0; x < out.Width(); ++x) {
        if (area.Top + y > 0) out.SetPixel(x, y, (area.Left + x) % 2 == 0 ? kC : kD);
      }
    }
  });
  PixelImage shot;
  screen.CaptureScreenRect({0, 0, 6, 3}, shot);
  EXPECT_EQ(AsText(shot), (std::vector<std::string>{
                              "BBAAAA",
                              "BCCDCD",
                              "AACDCD",
                          }));
  // Screen columns 3 to 8 on a screen 6 wide: the window starts at column 2, so its own columns 1
  // to 3 are visible, "DCD", and the rest is black.
  screen.CaptureScreenRect({3, 1, 9, 2}, shot);
  EXPECT_EQ(AsText(shot), (std::vector<std::string>{"DCD###"}));
  // Only the part that can show is asked for.
  EXPECT_EQ(asked, (std::vector<Rect>{{0, 0, 4, 3}, {1, 1, 4, 2}}));
}

TEST(SimScreenCapture, CanvasPainterDrawsStraightOntoTheCapture) {
  SimClock clock;
  SimScreen screen(clock, 6, 3);
  screen.SetDesktopColour(kDesk);
  screen.AddWindow({0, 0, 3, 3}, kA);
  const WindowHandle painted = screen.AddWindow({2, 0, 6, 3}, kA);
  // Holds each area with the canvas position handed over beside it. Here the canvas is the capture
  // itself, so the painter has to add x and y to place the area's corner; the plain painter above
  // draws into an image of the area alone.
  std::vector<std::pair<Rect, std::pair<int, int>>> asked;
  // Columns of the window alternate C and D.
  screen.SetWindowCanvasPainter(painted, [&](const Rect& area, PixelImage& canvas, int x, int y) {
    asked.push_back({area, {x, y}});
    for (int row = area.Top; row < area.Bottom; ++row) {
      for (int column = area.Left; column < area.Right; ++column) {
        canvas.SetPixel(x + column - area.Left, y + row - area.Top, column % 2 == 0 ? kC : kD);
      }
    }
  });
  // It goes before a plain painter.
  screen.SetWindowPainter(painted, [](const Rect&, PixelImage& out) { out.SetSize(0, 0); });
  PixelImage shot;
  screen.CaptureScreenRect({0, 0, 6, 3}, shot);
  EXPECT_EQ(AsText(shot), (std::vector<std::string>{"AACDCD", "AACDCD", "AACDCD"}));
  // The part is given in pixels of the copy, not of the screen. Column 3 of a copy that starts at
  // screen column 1 is screen column 4, which is column 2 of the window at 2; hence the area {2,
  // 1, 4, 2} drawn at (3, 1).
  screen.CaptureScreenPart({1, 0, 9, 3}, {3, 1, 8, 2}, shot);
  EXPECT_EQ(AsText(shot)[1], "###CD###");  // the part only, the screen ending at 6
  EXPECT_EQ(asked, (std::vector<std::pair<Rect, std::pair<int, int>>>{{{0, 0, 4, 3}, {2, 0}},
                                                                      {{2, 1, 4, 2}, {3, 1}}}));
}

TEST(SimScreenCapture, ReversedOrEmptyRectGivesAnEmptyImage) {
  SimClock clock;
  SimScreen screen(clock, 10, 10);
  // Starts with a size, so that an empty result proves the capture emptied it. A capture that
  // yields no pixels still adds to TotalCaptures.
  PixelImage shot(4, 4);
  screen.CaptureScreenRect({5, 5, 2, 8}, shot);
  EXPECT_TRUE(shot.Empty());
  screen.CaptureScreenRect({5, 5, 5, 8}, shot);
  EXPECT_TRUE(shot.Empty());
  EXPECT_EQ(screen.TotalCaptures(), 2);
}

TEST(SimScreenCapture, ResolutionChangeMovesTheScreenEdge) {
  SimClock clock;
  SimScreen screen(clock, 4, 1);
  screen.SetDesktopColour(kDesk);
  // The window is wider than the screen before and after the change, so the screen's width alone
  // decides where black begins: one more 'A' at width 5.
  screen.AddWindow({0, 0, 10, 1}, kA);
  PixelImage shot;
  screen.CaptureScreenRect({0, 0, 6, 1}, shot);
  EXPECT_EQ(AsText(shot)[0], "AAAA##");
  screen.SetScreenSize(5, 1);
  EXPECT_EQ(screen.ScreenWidth(), 5);
  screen.CaptureScreenRect({0, 0, 6, 1}, shot);
  EXPECT_EQ(AsText(shot)[0], "AAAAA#");
}

// --- Clock and timers ----------------------------------------------------------------

TEST(SimClock, TimersFireOnTheirIntervalsInDueOrder) {
  SimClock clock;
  Recorder rec(clock);
  clock.SetClient(&rec);
  clock.SetTimer(1, 100);
  clock.SetTimer(2, 150);
  // The end of the run is inclusive: timer 2 is due exactly at 450 and still fires. Killing a
  // timer later stops its firings but leaves its count at 4.
  clock.RunFor(450);
  EXPECT_EQ(rec.fires, (std::vector<std::pair<SimTime, int>>{
                           {100, 1}, {150, 2}, {200, 1}, {300, 2}, {300, 1}, {400, 1}, {450, 2}}));
  // At 300 timer 2 goes first: it was re-armed at 150, timer 1 only at 200.
  EXPECT_EQ(clock.Now(), 450);
  EXPECT_EQ(clock.TimerFires(1), 4);
  clock.KillTimer(1);
  clock.RunFor(150);
  EXPECT_EQ(rec.fires.back(), (std::pair<SimTime, int>{600, 2}));
  EXPECT_EQ(clock.TimerFires(1), 4);
}

// Timers and scheduled events share one order for equal times: what was set first runs first,
// whichever kind it is. The timer set between the two events therefore fires between them, and the
// cancelled entry leaves nothing pending.
TEST(SimClock, EqualTimesRunInSchedulingOrder) {
  SimClock clock;
  Recorder rec(clock);
  clock.SetClient(&rec);
  std::vector<std::string> order;
  clock.ScheduleAt(100, [&] { order.push_back("early event"); });
  clock.SetTimer(1, 100);
  rec.handlers[1] = [&] { order.push_back("timer"); };
  clock.ScheduleAt(100, [&] { order.push_back("late event"); });
  const int cancelled = clock.ScheduleAt(100, [&] { order.push_back("cancelled"); });
  EXPECT_TRUE(clock.CancelScheduled(cancelled));
  clock.RunUntil(100);
  EXPECT_EQ(order, (std::vector<std::string>{"early event", "timer", "late event"}));
  EXPECT_EQ(clock.PendingScheduled(), 0u);
}

TEST(SimClock, SleepBlocksAndLateTimerExpiriesCoalesce) {
  SimClock clock;
  Recorder rec(clock);
  clock.SetClient(&rec);
  clock.SetTimer(1, 100);
  bool first = true;
  rec.handlers[1] = [&] {
    if (first) clock.Sleep(250);  // blocks through the expiries at 200 and 300
    first = false;
  };
  clock.RunFor(500);
  // The sleep takes the clock from 100 to 350. The expiries missed on the way merge into one
  // firing at 350, and the next interval counts from there: 450, not 400. The one after, 550, lies
  // past the end of the run.
  EXPECT_EQ(rec.fires, (std::vector<std::pair<SimTime, int>>{{100, 1}, {350, 1}, {450, 1}}));
  ASSERT_EQ(clock.Sleeps().size(), 1u);
  EXPECT_EQ(clock.Sleeps()[0].At, 100);
  EXPECT_EQ(clock.Sleeps()[0].Milliseconds, 250u);
}

TEST(SimClock, SleepsAreKeptUnlessToldNot) {
  SimClock clock;
  clock.Sleep(10);
  clock.KeepSleeps(false);
  EXPECT_TRUE(clock.Sleeps().empty());  // what was kept goes too
  clock.Sleep(20);
  EXPECT_TRUE(clock.Sleeps().empty());
  EXPECT_EQ(clock.Now(), 30);  // the clock moves all the same
  clock.KeepSleeps(true);
  clock.Sleep(5);
  ASSERT_EQ(clock.Sleeps().size(), 1u);
  // 10 + 20 ms have passed by then, including the sleep that was not kept, so the entry starts at
  // 30.
  EXPECT_EQ(clock.Sleeps()[0].At, 30);
}

// Two clocks run the same handlers, one of them skipping whole rounds:
// from the skip on, both fire the same timers at the same times, counts
// included, up to a scheduled event that neither skips.
TEST(SimClock, SkippingWholeRoundsKeepsEveryTimerOnItsOwnTimes) {
  const auto start = [](SimClock& clock, Recorder& rec) {
    clock.SetClient(&rec);
    clock.SetTimer(1, 100);
    clock.SetTimer(2, 150);
    // Timer 1 waits 30 ms at every tick, so timer 2 falls behind its grid.
    rec.handlers[1] = [&clock] { clock.Sleep(30); };
    clock.ScheduleAt(10'000, [] {});
  };
  SimClock played;
  Recorder played_rec(played);
  start(played, played_rec);
  SimClock skipped;
  Recorder skipped_rec(skipped);
  start(skipped, skipped_rec);

  // Both run a while, then the phases at 900 come back 300 later.
  played.RunUntil(900);
  skipped.RunUntil(900);
  const std::vector<SimClock::TimerPhase> phases = skipped.TimerPhases();
  ASSERT_EQ(phases.size(), 2u);
  EXPECT_EQ(phases[0].Id, 1);
  EXPECT_EQ(phases[0].Interval, 100u);
  // A round is 300 ms, the shortest time that holds whole intervals of both timers: 3 x 100 and 2
  // x 150. The phases can match at two different times because they are relative to the clock's
  // current time. Equal phases are what make it sound to jump by whole rounds.
  skipped.RunUntil(1200);
  ASSERT_EQ(skipped.TimerPhases(), phases);
  EXPECT_EQ(skipped.NextScheduledTime(), 10'000);
  // 20 rounds of 300 ms, 3 and 2 firings each.
  skipped_rec.fires.clear();
  const SimTime at = skipped.Now();  // the tick at 1200 waited past it
  // The caller states the firings that the skipped time stands for, 20 x 3 and 20 x 2, so that
  // TimerFires ends up equal on both clocks. The jump has to stop short of the event at 10 000,
  // which must still run at its own time.
  skipped.SkipAhead(20 * 300, {{1, 60}, {2, 40}});
  EXPECT_EQ(skipped.Now(), at + 6000);
  EXPECT_EQ(skipped.TimerPhases(), phases);
  played.RunUntil(7200);
  // The other clock is played through the stretch that was skipped, and those firings are dropped,
  // so both records start from the same point before they are compared.
  played_rec.fires.clear();
  played.RunUntil(12'000);
  skipped.RunUntil(12'000);
  EXPECT_EQ(skipped_rec.fires, played_rec.fires);
  EXPECT_EQ(skipped.TimerFires(1), played.TimerFires(1));
  EXPECT_EQ(skipped.TimerFires(2), played.TimerFires(2));
  EXPECT_EQ(skipped.PendingScheduled(), 0u);
  EXPECT_EQ(skipped.NextScheduledTime(), std::numeric_limits<SimTime>::max());
}

TEST(SimClock, SleepOutsideTheLoopFiresNothingAndRunsNothing) {
  SimClock clock;
  Recorder rec(clock);
  clock.SetClient(&rec);
  clock.SetTimer(1, 100);
  bool ran = false;
  clock.ScheduleAt(50, [&] { ran = true; });
  // Called outside any run, Sleep just moves the clock. Delivery belongs to the loop, so the
  // overdue event and timer wait, and even a run of zero length hands them over, at time 1000.
  clock.Sleep(1000);
  EXPECT_EQ(clock.Now(), 1000);
  EXPECT_TRUE(rec.fires.empty());
  EXPECT_FALSE(ran);
  // The loop then catches up: the event, and the timer once, not ten times.
  clock.RunFor(0);
  EXPECT_TRUE(ran);
  EXPECT_EQ(rec.fires, (std::vector<std::pair<SimTime, int>>{{1000, 1}}));
}

TEST(SimClock, RunEndsAtQuitOrEndTimeOrWhenIdle) {
  SimClock clock;
  Recorder rec(clock);
  clock.SetClient(&rec);
  // With no timer and no scheduled event Run returns at once and leaves the time alone; otherwise
  // it could not end.
  EXPECT_EQ(clock.Run(), 0);  // nothing could ever happen
  EXPECT_EQ(clock.Now(), 0);

  clock.SetTimer(1, 100);
  rec.handlers[1] = [&] {
    if (clock.Now() == 300) clock.Quit();
  };
  clock.Run();
  EXPECT_EQ(clock.Now(), 300);
  EXPECT_EQ(clock.QuitCount(), 1);
  // The request is used up by the Run that it ended. Were it still set, the second Run would stop
  // before reaching 1000.
  EXPECT_FALSE(clock.QuitRequested());

  clock.SetRunEndTime(1000);
  clock.Run();
  EXPECT_EQ(clock.Now(), 1000);
  // Ten firings, 100 to 1000: the end time is a point on the clock, not a duration, and the tick
  // due exactly then is included.
  EXPECT_EQ(clock.TimerFires(1), 10);
}

// --- Main window and dialogs ----------------------------------------------------------

MainWindowParams SmallWindow() {
  MainWindowParams params;
  params.Caption = L"counter";
  // The frame takes 3 pixels left, right and below and 27 above, so an outer size of 16 x 40
  // leaves a client area of 10 x 10. The tests present images of exactly that size and expect the
  // client area at (3, 27) from the window's corner.
  params.OuterWidth = 16;
  params.OuterHeight = 40;
  return params;
}

TEST(SimDesktopMainWindow, IsAShownTopmostWindowWithItsClientPixels) {
  SimDesktop desk(100, 100);
  Recorder rec(desk.Clock());
  desk.CreateMainWindow(SmallWindow(), &rec);
  const WindowHandle main = desk.Screen().MainWindow();
  EXPECT_FALSE(desk.IsWindowVisible(main));  // hidden until placed
  desk.PlaceMainWindowTopmost(60, 10);
  // Added after the main window and covering the whole screen, yet (65, 20) must still hit the
  // main window, because placing it made it topmost.
  desk.Screen().AddWindow({0, 0, 100, 100}, kA);
  Rect r;
  ASSERT_TRUE(desk.GetWindowRect(main, r));
  EXPECT_EQ(r, (Rect{60, 10, 76, 50}));
  EXPECT_EQ(desk.WindowFromPoint(65, 20), main);
  EXPECT_EQ(desk.Screen().MainClientWidth(), 10);
  EXPECT_EQ(desk.Screen().MainClientHeight(), 10);

  desk.PresentMainWindow(PixelImage(10, 10, kC));
  EXPECT_EQ(desk.Screen().PresentCount(), 1);
  PixelImage shot;
  desk.Screen().CaptureScreenRect({63, 37, 73, 47}, shot);  // the client area: 3 right, 27 down
  EXPECT_EQ(shot, PixelImage(10, 10, kC));
}

TEST(SimDesktopMainWindow, PresentInsideAHandlerIsPaintedWhenTheHandlerReturns) {
  SimDesktop desk(100, 100);
  Recorder rec(desk.Clock());
  desk.CreateMainWindow(SmallWindow(), &rec);
  desk.PlaceMainWindowTopmost(0, 0);
  desk.PresentMainWindow(PixelImage(10, 10, kA));
  const Rect client{3, 27, 13, 37};
  PixelImage during;
  desk.SetTimer(1, 100);
  rec.handlers[1] = [&] {
    desk.PresentMainWindow(PixelImage(10, 10, kB));
    // Even 200 ms of waiting does not paint the new picture, since the handler has not returned to
    // the loop: the capture taken here still shows the old one, kA. Code that presents and then
    // reads the screen in the same handler sees its earlier picture.
    desk.Sleep(200);
    desk.Screen().CaptureScreenRect(client, during);
    desk.KillTimer(1);
  };
  desk.Clock().RunFor(100);
  EXPECT_EQ(during, PixelImage(10, 10, kA));
  EXPECT_EQ(desk.Screen().MainWindowClient(), PixelImage(10, 10, kB));
  PixelImage after;
  desk.Screen().CaptureScreenRect(client, after);
  EXPECT_EQ(after, PixelImage(10, 10, kB));
}

TEST(SimDesktopMainWindow, ClicksAndCloseReachTheClient) {
  SimDesktop desk(100, 100);
  Recorder rec(desk.Clock());
  desk.CreateMainWindow(SmallWindow(), &rec);
  EXPECT_FALSE(desk.Screen().ClickMainWindow(1, 1));  // not shown yet
  desk.PlaceMainWindowTopmost(20, 0);
  EXPECT_TRUE(desk.Screen().ClickMainWindow(4, 5));
  EXPECT_FALSE(desk.Screen().ClickMainWindow(10, 0));  // beyond the client area
  // Screen point (24, 29) less the window's corner (20, 0) and the frame (3, 27) arrives as client
  // point (1, 2), the second entry in rec.clicks.
  EXPECT_TRUE(desk.Screen().ClickScreen(20 + 3 + 1, 27 + 2));
  EXPECT_FALSE(desk.Screen().ClickScreen(21, 1));  // the caption
  EXPECT_EQ(rec.clicks, (std::vector<std::pair<int, int>>{{4, 5}, {1, 2}}));
  EXPECT_TRUE(desk.Screen().CloseMainWindow());
  EXPECT_EQ(rec.closes, 1);
}

// The hint area lies in the main window's client area and counts only where
// the main window shows: not on its frame, not under a window in front.
TEST(SimDesktopMainWindow, HintAreaAnswersTheHandOnlyWhereTheMainWindowShows) {
  SimDesktop desk(200, 100);
  Recorder rec(desk.Clock());
  EXPECT_EQ(desk.DisplayScalePercent(), 100);
  desk.Screen().SetDisplayScalePercent(150);
  EXPECT_EQ(desk.DisplayScalePercent(), 150);
  desk.CreateMainWindow(SmallWindow(), &rec);
  desk.PlaceMainWindowTopmost(20, 0);
  desk.SetMainWindowHint({0, 0, 4, 2}, L"a\nb");
  EXPECT_EQ(desk.Screen().MainWindowHintText(), L"a\nb");
  EXPECT_EQ(desk.Screen().HintUpdates(), 1);
  const int x0 = 20 + SimScreen::kClientLeft;
  const int y0 = SimScreen::kClientTop;
  std::string seen;
  // Scans one pixel beyond the 4 x 2 area on all sides, with '|' closing each row, so the text
  // shows the exact border of the area: hand cursor inside, arrow on the rim.
  for (int y = y0 - 1; y <= y0 + 2; ++y) {
    for (int x = x0 - 1; x <= x0 + 4; ++x)
      seen += desk.Screen().CursorAt(x, y) == SimScreen::Cursor::kHand ? 'H' : '.';
    seen += '|';
  }
  EXPECT_EQ(seen, "......|.HHHH.|.HHHH.|......|");
  EXPECT_EQ(desk.Screen().HintAt(x0 + 1, y0 + 1), L"a\nb");
  EXPECT_EQ(desk.Screen().HintAt(x0 + 4, y0 + 1), L"");
  // Another topmost window opened later lies in front of the area.
  const WindowHandle cover = desk.Screen().AddWindow({x0 + 2, y0, x0 + 10, y0 + 10});
  desk.Screen().SetWindowTopmost(cover, true);
  EXPECT_EQ(desk.Screen().CursorAt(x0 + 1, y0), SimScreen::Cursor::kHand);
  EXPECT_EQ(desk.Screen().CursorAt(x0 + 2, y0), SimScreen::Cursor::kArrow);
  // An empty area takes it away.
  desk.SetMainWindowHint({}, L"");
  EXPECT_EQ(desk.Screen().CursorAt(x0 + 1, y0), SimScreen::Cursor::kArrow);
}

// Common ground for the dialog tests: a shown main window and a 100 ms timer, so each test can
// tell whether the loop keeps running while ShowModal blocks. The desktop is declared before the
// recorder because the recorder takes its clock. ModalParams points at the client image, which
// must therefore stay alive while the dialog is shown.
struct DialogFixture : ::testing::Test {
  DialogFixture() {
    desk.CreateMainWindow(SmallWindow(), &rec);
    desk.PlaceMainWindowTopmost(0, 0);
    params.Caption = L"about";
    params.Client = &client;
    params.OkButton = {10, 20, 30, 30};
    desk.SetTimer(1, 100);
  }
  SimDesktop desk{200, 100};
  Recorder rec{desk.Clock()};
  PixelImage client{40, 40, kD};
  ModalParams params;
};

TEST_F(DialogFixture, TimersKeepFiringUntilOkIsClicked) {
  // Arranged in advance, since ShowModal does not return until the dialog has ended: whatever is
  // to happen while it is open has to be scheduled beforehand or come from a timer handler.
  desk.Clock().ScheduleAt(1000, [&] { EXPECT_TRUE(desk.Screen().ClickModalOk()); });
  desk.Clock().RunFor(500);
  rec.fires.clear();
  // Set by the event at 600, which runs inside ShowModal's loop. Checking the flag afterwards also
  // catches the case where that event never ran.
  bool shown_centred = false;
  desk.Clock().ScheduleAt(600, [&] {
    Rect r;
    desk.GetWindowRect(desk.Screen().ModalWindow(), r);
    shown_centred = r == Rect{77, 15, 123, 85};         // 46 x 70 outer, centred on 200 x 100
    EXPECT_FALSE(desk.Screen().ClickMainWindow(1, 1));  // the dialog disables its owner
  });
  desk.ShowModal(params);
  EXPECT_TRUE(shown_centred);
  EXPECT_EQ(desk.Clock().Now(), 1000);
  EXPECT_EQ(rec.fires.size(), 4u);  // 600 to 900; the click due at 1000 was scheduled first
  ASSERT_EQ(desk.Screen().Modals().size(), 1u);
  const auto& m = desk.Screen().Modals()[0];
  EXPECT_EQ(m.Caption, L"about");
  EXPECT_EQ(m.OpenedAt, 500);
  EXPECT_EQ(m.ClosedAt, 1000);
  EXPECT_EQ(m.End, SimScreen::ModalEnd::kOk);
  EXPECT_FALSE(desk.Screen().ModalOpen());
  EXPECT_FALSE(desk.IsWindow(m.Window));
}

TEST_F(DialogFixture, ClickOnTheOkButtonClosesAndElsewhereDoesNot) {
  // The point (5, 5) lies outside the OK button at {10, 20, 30, 30}, so the click is refused and
  // the dialog stays open until the second event, at 300.
  desk.Clock().ScheduleAt(200, [&] { EXPECT_FALSE(desk.Screen().ClickModal(5, 5)); });
  // Screen point of client (15, 25): dialog at 77, 15, client at +3, +27.
  desk.Clock().ScheduleAt(
      300, [&] { EXPECT_TRUE(desk.Screen().ClickScreen(77 + 3 + 15, 15 + 27 + 25)); });
  desk.ShowModal(params);
  EXPECT_EQ(desk.Clock().Now(), 300);
  EXPECT_EQ(desk.Screen().Modals()[0].End, SimScreen::ModalEnd::kOk);
}

TEST_F(DialogFixture, NobodyClosingItGivesUpAfterTheTimeout) {
  desk.ShowModal(params);
  // The timer alone would keep the dialog's loop busy for ever, so the timeout is what ends it.
  // 600 firings at 100 ms each correspond to 60 000 ms of simulated time.
  EXPECT_EQ(desk.Clock().Now(), SimClock::kDefaultModalTimeout);
  EXPECT_EQ(desk.Screen().Modals()[0].End, SimScreen::ModalEnd::kTimedOut);
  EXPECT_EQ(desk.Clock().TimerFires(1), 600);
}

TEST_F(DialogFixture, QuitEndsTheDialogAndTheLoopAroundIt) {
  // Opened from an event inside RunFor, so the dialog's loop runs nested in the outer one. One
  // Quit must end both: the clock stays at 400 instead of going on to 5000.
  desk.Clock().ScheduleAt(250, [&] { desk.ShowModal(params); });
  // Scheduled before the Quit for the same time, so it runs first. It shows that a close still
  // reaches the client while the dialog is open, unlike a click on the main window, which is
  // refused then.
  desk.Clock().ScheduleAt(400, [&] { desk.Screen().CloseMainWindow(); });
  desk.Clock().ScheduleAt(400, [&] { desk.Quit(); });
  desk.Clock().RunFor(5000);
  EXPECT_EQ(rec.closes, 1);
  EXPECT_EQ(desk.Clock().Now(), 400);
  EXPECT_EQ(desk.Screen().Modals()[0].End, SimScreen::ModalEnd::kQuit);
  EXPECT_EQ(desk.Screen().Modals()[0].ClosedAt, 400);
}

TEST_F(DialogFixture, CloseButtonEndsTheDialog) {
  desk.Clock().ScheduleAt(100, [&] { EXPECT_TRUE(desk.Screen().CloseModal()); });
  desk.ShowModal(params);
  EXPECT_EQ(desk.Screen().Modals()[0].End, SimScreen::ModalEnd::kClosed);
  // No dialog is open any more, so there is no OK button to click and the call reports false.
  EXPECT_FALSE(desk.Screen().ClickModalOk());
}

}  // namespace
}  // namespace qv

// The main form's computed layout, its placement on the screen, its timers
// and its events.
#include <gtest/gtest.h>

#include <vector>

#include "app/about_box.h"
#include "app/main_form.h"
#include "platform/sim_desktop.h"

namespace qv {
namespace {

struct Box {
  int Left, Top, Width, Height;
  friend bool operator==(const Box&, const Box&) = default;
};
Box BoxOf(const Control& c) {
  return {c.Left, c.Top, c.Width, c.Height};
}

// Screen coordinates of a control's top-left corner inside the main window's
// client area.
void ClientOrigin(const Control& c, int& x, int& y) {
  // Walks up the parents and adds each offset. The walk stops at the control that has no parent,
  // and that control's own Left and Top are left out, so the sum counts from the client area's
  // corner.
  x = y = 0;
  for (const Control* p = &c; p != nullptr && p->Parent() != nullptr; p = p->Parent()) {
    x += p->Left;
    y += p->Top;
  }
}

// The constructor alone gives these places; Create then computes new ones. Panel4, for example,
// goes from 360 wide here to 264, and Panel_M from (107, 3) to (92, 2).
TEST(FormLayoutTest, StoredPlacesBeforeFormCreate) {
  SimDesktop desktop;
  TForm1 form(desktop);
  EXPECT_EQ(BoxOf(form.Panel4), (Box{0, -1, 360, 342}));
  EXPECT_EQ(BoxOf(form.Panel_M), (Box{107, 3, 66, 262}));
  EXPECT_EQ(BoxOf(form.Image1), (Box{8, 365, 694, 170}));
  EXPECT_EQ(form.ClientWidth, 725);
  EXPECT_EQ(form.ClientHeight, 739);
  EXPECT_EQ(form.ImageList1.Count(), 13);
  EXPECT_EQ(form.Img_MoBan_GuiYi.Picture.Width(), 20);
  EXPECT_EQ(form.Img_MoBan_GuiYi.Picture.Height(), 20);
  EXPECT_EQ(form.Panel4.Color, MakeColour(0, 255, 255));
  EXPECT_EQ(desktop.Screen().MainWindow(), kNoWindow);  // no window before Create
}

TEST(FormLayoutTest, ThreeColumnsAndDividers) {
  SimDesktop desktop(1920, 1080);
  TForm1 form(desktop);
  form.Create();

  // The columns are 80 wide and start 90 apart, at 2, 92 and 182, which leaves gaps of 10 between
  // them. The right one ends at 262, 2 short of Panel4's width of 264.
  EXPECT_EQ(BoxOf(form.Panel_L), (Box{2, 2, 80, 319}));
  EXPECT_EQ(BoxOf(form.Panel_M), (Box{92, 2, 80, 319}));
  EXPECT_EQ(BoxOf(form.Panel_R), (Box{182, 2, 80, 319}));
  // The dividers enclose the middle column: one at 91, just before its left edge, the other at 92
  // + 80 = 172, just after its last pixel.
  EXPECT_EQ(BoxOf(form.Shape1), (Box{91, -1, 1, 344}));
  EXPECT_EQ(BoxOf(form.Shape2), (Box{172, -1, 1, 344}));
  EXPECT_EQ(BoxOf(form.Panel4), (Box{0, -1, 264, 342}));
  EXPECT_EQ(BoxOf(form.Img_M15), (Box{0, 2, 20, 20}));
  EXPECT_EQ(BoxOf(form.Img_M14), (Box{0, 22, 20, 20}));
  EXPECT_FALSE(form.Img_M14.Visible);
  EXPECT_FALSE(form.Img_M15.Visible);

  // The outer size is the client size plus the frame: 264 + 6 = 270 and 342 + 30 = 372.
  EXPECT_EQ(form.OuterWidth, 270);
  EXPECT_EQ(form.OuterHeight, 372);
  EXPECT_EQ(form.ClientWidth, 264);
  EXPECT_EQ(form.ClientHeight, 342);
  // The simulated window must agree with the form's own figures, or part of the picture would be
  // cut off or left bare.
  EXPECT_EQ(desktop.Screen().MainClientWidth(), 264);
  EXPECT_EQ(desktop.Screen().MainClientHeight(), 342);
}

TEST(FormLayoutTest, StripImagesAndButtonLieOutsideTheVisibleClient) {
  SimDesktop desktop;
  TForm1 form(desktop);
  form.Create();
  const std::vector<const Control*> hidden{&form.Image1, &form.Image2, &form.Img_MoBan_GuiYi,
                                           &form.BitBtn1};
  for (const Control* c : hidden) {
    SCOPED_TRACE(c->Name);
    // One of the four conditions is enough. Right and bottom edges are exclusive, so a control
    // that starts exactly at ClientWidth, or ends exactly at 0, shows no pixel.
    const bool outside = c->Left >= form.ClientWidth || c->Top >= form.ClientHeight ||
                         c->Left + c->Width <= 0 || c->Top + c->Height <= 0;
    EXPECT_TRUE(outside);
  }
}

TEST(FormLayoutTest, PlacedTopmostAtTheTopRight) {
  struct Case {
    int screen_width;
    int expected_left;
  };
  // The expected left edge is the screen width less the window's 270 and a margin of 5: 1920 - 270
  // - 5 = 1645. The top is 10 for all three widths.
  for (const Case& c : {Case{1920, 1645}, Case{1280, 1005}, Case{800, 525}}) {
    SimDesktop desktop(c.screen_width, 768);
    TForm1 form(desktop);
    form.Create();
    Rect rect;
    ASSERT_TRUE(desktop.GetWindowRect(desktop.Screen().MainWindow(), rect));
    EXPECT_EQ(rect, (Rect{c.expected_left, 10, c.expected_left + 270, 10 + 372}));
    EXPECT_TRUE(desktop.IsWindowVisible(desktop.Screen().MainWindow()));
    // Another window opened later stays below it.
    desktop.Screen().AddWindow({0, 0, c.screen_width, 768});
    // This point lies in both windows, and the one added later covers the whole screen, so the
    // main window is found here only if it stays on top.
    EXPECT_EQ(desktop.WindowFromPoint(c.expected_left + 100, 100), desktop.Screen().MainWindow());
  }
}

TEST(FormLayoutTest, TimersAtStart) {
  SimDesktop desktop;
  TForm1 form(desktop);
  form.Create();
  EXPECT_EQ(form.Timer1.Interval(), 100u);
  // Timer2 has its interval from the start but stays idle until it is enabled, while Timer1 is
  // already running after Create.
  EXPECT_EQ(form.Timer2.Interval(), 150u);
  EXPECT_TRUE(desktop.Clock().TimerEnabled(kTimer1Id));
  EXPECT_FALSE(desktop.Clock().TimerEnabled(kTimer2Id));
  // Switching the form's timer must reach the platform's clock at once, in both directions,
  // without any time passing.
  form.Timer2.SetEnabled(true);
  EXPECT_TRUE(desktop.Clock().TimerEnabled(kTimer2Id));
  form.Timer2.SetEnabled(false);
  EXPECT_FALSE(desktop.Clock().TimerEnabled(kTimer2Id));
}

TEST(FormLayoutTest, TrackingStartedAndFirstPicturePresented) {
  SimDesktop desktop;
  TForm1 form(desktop);
  form.Create();
  // Create leaves the tracker armed for a round whose hand has not been read yet.
  EXPECT_TRUE(form.Tracker.CurrentRound().RoundArmed);
  EXPECT_FALSE(form.Tracker.CurrentRound().HandRead);
  // A lower bound, because the number of times the picture is handed over during start-up does not
  // matter. The next check compares the picture last handed over with a fresh rendering.
  ASSERT_GE(desktop.Screen().PresentCount(), 1);
  EXPECT_EQ(desktop.Screen().MainWindowClient(), form.RenderClient());
  ASSERT_NE(form.AboutBox, nullptr);
}

TEST(FormLayoutTest, ClosingTheMainWindowEndsTheProgram) {
  SimDesktop desktop;
  TForm1 form(desktop);
  form.Create();
  EXPECT_FALSE(form.Terminated());
  EXPECT_TRUE(desktop.Screen().CloseMainWindow());
  EXPECT_TRUE(form.Terminated());
  // Two separate things are checked: the form's own flag and the request that ends the clock's
  // loop.
  EXPECT_TRUE(desktop.Clock().QuitRequested());
  EXPECT_FALSE(desktop.Screen().ModalOpen());
}

TEST(FormLayoutTest, ClickOnTheLockIconOpensTheAboutBox) {
  SimDesktop desktop;
  TForm1 form(desktop);
  form.Create();
  int x = 0, y = 0;
  ClientOrigin(form.LockIcon, x, y);
  EXPECT_EQ(x, 92 + 32);
  // Panel4 lies at -1, Panel_M at 2 inside it and the icon at 5 inside that, so the icon starts at
  // y = 6.
  EXPECT_EQ(y, -1 + 2 + 5);

  // Beside the icon nothing opens.
  desktop.Clock().ScheduleAfter(10, [&] { desktop.Screen().ClickModalOk(); });
  // Two pixels left of the icon but within its height, so it is the horizontal edge that is
  // tested.
  EXPECT_TRUE(desktop.Screen().ClickMainWindow(x - 2, y + 10));
  EXPECT_TRUE(desktop.Screen().Modals().empty());

  EXPECT_TRUE(desktop.Screen().ClickMainWindow(x + 16, y + 16));
  ASSERT_EQ(desktop.Screen().Modals().size(), 1u);
  EXPECT_EQ(desktop.Screen().Modals()[0].Caption, L"关于");
}

TEST(FormLayoutTest, BitBtn1BinarisesTheHandPictureAndWaits) {
  SimDesktop desktop;
  TForm1 form(desktop);
  form.Create();
  // One pixel for each case: the light one stays as filled, the next is set dark, and the last
  // gets a middle grey that takes the result of the pixel to its left.
  form.Image1.Picture = PixelImage(3, 1, MakeColour(250, 250, 250));
  form.Image1.Picture.SetPixel(1, 0, MakeColour(20, 20, 20));
  form.Image1.Picture.SetPixel(2, 0, MakeColour(120, 120, 120));  // undecided: repeats black
  // Drops whatever pauses were recorded up to here, so the single one expected below belongs to
  // the click.
  desktop.Clock().ClearSleeps();
  form.BitBtn1Click();
  EXPECT_EQ(form.Image1.Picture.Pixel(0, 0), MakeColour(255, 255, 255));
  EXPECT_EQ(form.Image1.Picture.Pixel(1, 0), MakeColour(0, 0, 0));
  EXPECT_EQ(form.Image1.Picture.Pixel(2, 0), MakeColour(0, 0, 0));
  ASSERT_EQ(desktop.Clock().Sleeps().size(), 1u);
  // The simulated clock records the pause, which lets the test check its length of two seconds.
  EXPECT_EQ(desktop.Clock().Sleeps()[0].Milliseconds, 2000u);
}

}  // namespace
}  // namespace qv

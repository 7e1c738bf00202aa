// The about box: its layout and picture, and showing it modally over the
// running counter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/about_box.h"
#include "app/main_form.h"
#include "platform/sim_desktop.h"
#include "qv/version.h"
#include "resources/png_io.h"

namespace qv {
namespace {

// Holds a place as position and size, while Rect holds its four edges. The defaulted comparison
// lets EXPECT_EQ check all four values in one go.
struct Box {
  int Left, Top, Width, Height;
  friend bool operator==(const Box&, const Box&) = default;
};
// Left and Top count from the control's parent, so boxes of controls with different parents cannot
// be compared with each other directly.
Box BoxOf(const Control& c) {
  return {c.Left, c.Top, c.Width, c.Height};
}

TEST(AboutBoxTest, Layout) {
  SimDesktop desktop;
  TAboutBox box(desktop);
  EXPECT_EQ(box.Caption, L"关于");
  EXPECT_EQ(box.ClientWidth, 296);
  EXPECT_EQ(box.ClientHeight, 249);
  EXPECT_EQ(BoxOf(box.Panel1), (Box{4, 8, 291, 202}));
  EXPECT_TRUE(box.Panel1.Bevelled);
  EXPECT_EQ(BoxOf(box.ProgramIcon), (Box{0, 0, 283, 88}));
  EXPECT_TRUE(box.ProgramIcon.Stretch);
  EXPECT_EQ(box.ProgramIcon.Picture.Width(), 640);
  EXPECT_EQ(box.ProgramIcon.Picture.Height(), 253);
  EXPECT_EQ(BoxOf(box.ProductName), (Box{8, 94, 250, 13}));
  // rfind with start position 0 can match only at the beginning, so this tests a prefix: the
  // result is 0 if the caption begins with the text and npos otherwise. Whatever follows the
  // prefix is left open.
  EXPECT_EQ(box.ProductName.Caption.rfind(L"QuorvaJJ斗地主记牌器", 0), 0u);
  EXPECT_EQ(BoxOf(box.Version), (Box{148, 94, 85, 13}));
  EXPECT_EQ(box.Version.Caption.rfind(L"V " QV_WIDE_VERSION, 0), 0u);
  EXPECT_EQ(BoxOf(box.Comments), (Box{8, 118, 238, 13}));
  EXPECT_EQ(BoxOf(box.Copyright), (Box{8, 139, 250, 13}));
  EXPECT_EQ(BoxOf(box.Label1), (Box{8, 162, 204, 13}));
  EXPECT_EQ(BoxOf(box.OKButton), (Box{98, 216, 75, 25}));
  EXPECT_EQ(box.OKButton.Caption, L"确定");
  // The same place as the button's box above, given as edges: 98 + 75 = 173 and 216 + 25 = 241.
  EXPECT_EQ(box.OkButtonRect(), (Rect{98, 216, 173, 241}));
  for (const TextControl* label : {&box.ProductName, &box.Version, &box.Comments, &box.Copyright,
                                   &box.Label1, &box.OKButton}) {
    EXPECT_FALSE(label->TextPicture.Empty()) << label->Name;
    // The button sits on the client area and the five labels on Panel1, so the labels' places
    // above count from the panel's corner at (4, 8).
    EXPECT_EQ(label->Parent(), label == &box.OKButton ? &box.Client : &box.Panel1);
  }
}

TEST(AboutBoxTest, Picture) {
  SimDesktop desktop;
  TAboutBox box(desktop);
  const PixelImage client = box.RenderClient();
  ASSERT_EQ(client.Width(), 296);
  ASSERT_EQ(client.Height(), 249);
  const std::string path = std::string(QV_TEST_DATA_DIR) + "/golden/about_box.png";
  const char* update = std::getenv("QV_UPDATE_GOLDEN");
  // In update mode the picture is written first and then read back below, so the comparison passes
  // as long as the PNG round trip keeps the pixels. Any value other than "1" leaves the stored
  // picture alone.
  if (update != nullptr && std::string(update) == "1") {
    ASSERT_TRUE(WritePng(path, client));
  }
  PixelImage golden;
  ASSERT_TRUE(ReadPng(path, golden)) << path << " is missing; run with QV_UPDATE_GOLDEN=1";
  EXPECT_TRUE(golden == client) << "the about box differs from " << path;

  // The banner fills ProgramIcon: its corners come from the banner's
  // corners (dark sky above, the lake below), not from the face colour.
  const Colour top_left = client.Pixel(4, 8);
  // The banner is 283 x 88 and starts at Panel1's corner (4, 8), so its last pixel is at (286,
  // 95).
  const Colour bottom_right = client.Pixel(4 + 282, 8 + 87);
  EXPECT_NE(top_left, kFaceColour);
  EXPECT_NE(bottom_right, kFaceColour);
  EXPECT_LT(RedOf(top_left), BlueOf(top_left));
  // x = 287 is the first column past the banner and still on the panel, which reaches to 4 + 291 =
  // 295.
  EXPECT_EQ(client.Pixel(4 + 283, 8 + 40), kFaceColour);  // right of the banner: the panel
}

TEST(AboutBoxTest, ClosesWithOkOrTheCloseBoxButNotElsewhere) {
  SimDesktop desktop;
  TAboutBox box(desktop);
  // ShowModal does not return until the box is closed, so the clicks have to be scheduled before
  // the call; the clock goes on running them while the box is open.
  desktop.Clock().ScheduleAfter(10, [&] {
    EXPECT_FALSE(desktop.Screen().ClickModal(20, 20));  // on the banner
    EXPECT_TRUE(desktop.Screen().ModalOpen());
    // The middle of the OK button, (135, 228).
    desktop.Screen().ClickModal(98 + 37, 216 + 12);
  });
  box.ShowModal();
  ASSERT_EQ(desktop.Screen().Modals().size(), 1u);
  EXPECT_EQ(desktop.Screen().Modals()[0].End, SimScreen::ModalEnd::kOk);
  EXPECT_EQ(desktop.Screen().Modals()[0].Caption, L"关于");

  // The same box is shown a second time, and its record is added after the first one, which is why
  // the index below is 1.
  desktop.Clock().ScheduleAfter(10, [&] { desktop.Screen().CloseModal(); });
  box.ShowModal();
  ASSERT_EQ(desktop.Screen().Modals().size(), 2u);
  EXPECT_EQ(desktop.Screen().Modals()[1].End, SimScreen::ModalEnd::kClosed);
}

TEST(AboutBoxTest, OpensFromTheLockIconWhileTheTimersRun) {
  SimDesktop desktop;
  TForm1 form(desktop);
  form.Create();
  // Create leaves Timer2 disabled, so without this line there would be no slow ticks to count.
  form.Timer2.SetEnabled(true);  // as after a dealt hand
  // Sums the offsets from the main window's client area through Panel4 and Panel_M to the icon,
  // then adds 16 to reach the middle of the 32 x 32 picture. Horizontally that is 0 + 92 + 32 + 16
  // = 140.
  const int lock_x = form.Panel4.Left + form.Panel_M.Left + form.LockIcon.Left + 16;
  const int lock_y = form.Panel4.Top + form.Panel_M.Top + form.LockIcon.Top + 16;

  // If the scheduled readings never ran, both values would stay -1 and their difference 0, which
  // fails the tick counts expected below.
  int fast_at_open = -1;
  int slow_at_open = -1;
  int fast_before_ok = -1;
  int slow_before_ok = -1;
  bool timers_enabled_while_open = false;
  // The click opens the box inside this event, and the events at 510 and 1510 then run while it is
  // still open.
  desktop.Clock().ScheduleAt(
      500, [&] { EXPECT_TRUE(desktop.Screen().ClickMainWindow(lock_x, lock_y)); });
  // Read at 510 and not at 500, so that the box is open and the count is not taken at the very
  // moment of the click.
  desktop.Clock().ScheduleAt(510, [&] {
    EXPECT_TRUE(desktop.Screen().ModalOpen());
    fast_at_open = desktop.Clock().TimerFires(kTimer1Id);
    slow_at_open = desktop.Clock().TimerFires(kTimer2Id);
  });
  desktop.Clock().ScheduleAt(1510, [&] {
    fast_before_ok = desktop.Clock().TimerFires(kTimer1Id);
    slow_before_ok = desktop.Clock().TimerFires(kTimer2Id);
    // Has to be read before the click on OK, since it is the state with the box open that matters.
    timers_enabled_while_open =
        desktop.Clock().TimerEnabled(kTimer1Id) && desktop.Clock().TimerEnabled(kTimer2Id);
    EXPECT_TRUE(desktop.Screen().ClickModalOk());
  });
  desktop.Clock().RunUntil(2000);

  ASSERT_EQ(desktop.Screen().Modals().size(), 1u);
  EXPECT_EQ(desktop.Screen().Modals()[0].End, SimScreen::ModalEnd::kOk);
  EXPECT_EQ(desktop.Screen().Modals()[0].OpenedAt, 500);
  EXPECT_EQ(desktop.Screen().Modals()[0].ClosedAt, 1510);
  EXPECT_TRUE(timers_enabled_while_open);
  // In that second both ticks ran underneath: 10 fast ticks and 6 or 7
  // slow ones.
  EXPECT_EQ(fast_before_ok - fast_at_open, 10);
  // The slow timer's interval is 150 ms, and 1000 / 150 is about 6.7, so the count depends on
  // where the span begins between two ticks.
  EXPECT_GE(slow_before_ok - slow_at_open, 6);
  EXPECT_LE(slow_before_ok - slow_at_open, 7);
  // Closing the about box must not end the program, as closing the main window does.
  EXPECT_FALSE(form.Terminated());
}

}  // namespace
}  // namespace qv

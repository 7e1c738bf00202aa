// What the fast tick says it saw, for the padlock's hint: each state of a
// round as the simulated table shows it, and windows that Windows scales.
#include "tests/tracking/tick_fixture.h"

namespace qv::table {
namespace {

using Sights = TickTest;

Sight Expected(SightKind kind, int width = 0, int height = 0, int cards = 0) {
  Sight s;
  s.Kind = kind;
  s.Width = width;
  s.Height = height;
  s.CardsCounted = cards;
  return s;
}

TEST_F(Sights, FollowTheRound) {
  const Sight& sight = form.Tracker.LastSight();
  EXPECT_EQ(sight, Sight{});  // before the first look

  // Nothing under the screen centre.
  desktop.SetWindowVisible(game->Window(), false);
  form.Timer1Timer();
  EXPECT_EQ(sight, Expected(SightKind::kNoWindow));

  // The table, no cards yet.
  desktop.SetWindowVisible(game->Window(), true);
  form.Timer1Timer();
  EXPECT_EQ(sight, Expected(SightKind::kWaitingForDeal, 754, 683));

  // The dealt hand read: the window is locked, 17 cards counted.
  const std::vector<Card> hand = Cards(11, 17);
  ShowHand(hand);
  form.Timer1Timer();
  EXPECT_EQ(sight, Expected(SightKind::kLocked, 754, 683, 17));

  // Another window over the hand's probe point, then the table hidden: the
  // locked window is covered; back in sight, it is locked again.
  Rect rect;
  desktop.GetWindowRect(game->Window(), rect);
  const WindowHandle cover =
      desktop.AddWindow({rect.Left + 50, rect.Bottom - 120, rect.Left + 250, rect.Bottom - 40});
  form.Timer1Timer();
  EXPECT_EQ(sight, Expected(SightKind::kCovered, 754, 683));
  desktop.DestroyWindow(cover);
  desktop.SetWindowVisible(game->Window(), false);
  form.Timer1Timer();
  EXPECT_EQ(sight.Kind, SightKind::kCovered);
  desktop.SetWindowVisible(game->Window(), true);
  form.Timer1Timer();
  EXPECT_EQ(sight, Expected(SightKind::kLocked, 754, 683, 17));

  // A left play counted by the slow tick adds its cards.
  ShowLeft(Ranks({9, 9, 9}));
  form.Timer2Timer();
  form.Timer2Timer();
  form.Timer1Timer();
  EXPECT_EQ(sight, Expected(SightKind::kLocked, 754, 683, 20));

  // The hand played down and a new deal: a new round waits for its hand.
  ShowHand(std::vector<Card>(hand.begin(), hand.begin() + 12));
  form.Timer1Timer();
  ShowHand(Cards(22, 17));
  form.Timer1Timer();
  EXPECT_EQ(sight, Expected(SightKind::kWaitingForDeal, 754, 683));
  EXPECT_EQ(form.Tracker.CurrentRound().CardsCounted, 0);
}

// A desktop whose monitor under the screen centre is scaled.
class ScaledDesktop : public SimDesktop {
 public:
  using SimDesktop::SimDesktop;
  int DisplayScalePercent() override { return scale; }
  int scale = 100;
};

TEST(RefusedWindowSights, TellAScaledTableFromAWindowOfAnotherSize) {
  struct Case {
    int Width, Height, Scale;
    SightKind Kind;
  };
  const Case cases[] = {
      {943, 854, 100, SightKind::kWrongSize},    // no scaling: simply not a table
      {943, 854, 125, SightKind::kScaled},       // 754 x 683 at 100 %
      {1131, 1025, 150, SightKind::kScaled},     // 754 x 683
      {1500, 1000, 150, SightKind::kWrongSize},  // 1000 x 666: too wide even unscaled
      {1200, 1000, 125, SightKind::kWrongSize},
      {1300, 700, 150, SightKind::kWrongSize},  // 866 x 466: too low
      {650, 500, 125, SightKind::kWrongSize},   // smaller than a table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height << " at " << c.Scale << " %");
    ScaledDesktop desktop(1920, 1080);
    desktop.scale = c.Scale;
    TForm1 form(desktop);
    form.Create();
    const int left = (1920 - c.Width) / 2;
    const int top = (1080 - c.Height) / 2;
    desktop.AddWindow({left, top, left + c.Width, top + c.Height});
    form.Timer1Timer();
    const Sight& sight = form.Tracker.LastSight();
    EXPECT_EQ(sight.Kind, c.Kind);
    EXPECT_EQ(sight.Width, c.Width);
    EXPECT_EQ(sight.Height, c.Height);
    EXPECT_EQ(sight.ScalePercent, c.Kind == SightKind::kScaled ? c.Scale : 100);
    EXPECT_EQ(form.Tracker.CurrentRound().GameWindow, kNoWindow);
  }
}

}  // namespace
}  // namespace qv::table

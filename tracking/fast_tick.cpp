// The fast tick: every 100 ms it looks at the window under the screen centre,
// reads the user's dealt hand once a round, then the landlord's three extra
// cards, and notices when a new round begins.
#include <algorithm>

#include "capture/capture.h"
#include "imaging/scanners.h"
#include "recognition/recognize.h"
#include "tracking/regions.h"
#include "tracking/round_tracker.h"

namespace qv {

namespace {

using regions::kDealtCards;
using regions::kLandlordCards;

constexpr std::uint32_t kWaitAfterReset = 200;
constexpr std::uint32_t kWaitAfterFailedHand = 100;

}  // namespace

// The new-round check's reach: the card edges at the hand's left end.
Reach NewRoundCheckReach(int w, std::int32_t hand_line) {
  return FindCardEdgesReach(regions::NewRoundEdges(w, hand_line));
}

// The hand strip's reads: the new-round check at every look; then, while
// the landlord's cards are looked for, their reader; before the deal is
// read, the dealt hand's reader.
Rect HandLookPart(const Round& round, int w, int h) {
  if (w <= 0 || h <= 0) return Rect{};
  // A line far outside the strip reads nothing; kept near it, the sums of
  // the regions cannot overflow.
  const std::int32_t line = std::clamp<std::int32_t>(round.HandLineY, -100, h + 100);
  Reach reach = NewRoundCheckReach(w, line);
  if (!round.LandlordCardsDone) {
    reach.Add(round.HandRead ? LandlordCardsReach(w, line) : DealtHandReach(w, h));
  }
  return PartFor(reach, w, h);
}

RoundTracker::RoundTracker(Platform& platform, TallyDisplay& display, const TrackerImages& images,
                           Timer& slow_timer)
    : platform_(platform), display_(display), images_(images), slow_timer_(slow_timer) {}

void RoundTracker::StartUp() {
  round_ = Round{};
  sight_ = Sight{};
  last_hand_ = last_left_ = last_right_ = RowReading{};
  unread_this_tick_.clear();
  hand_work_.SetSize(0, 0);
  table_work_.SetSize(0, 0);
  for (SlotArray* slots : {&hand_slots_, &left_slots_, &right_slots_}) {
    for (CardSlot& slot : *slots) {
      slot.EdgeX = 0;
      slot.GlyphRect = Rect{};
      slot.Glyph.SetSize(0, 0);
    }
  }
}

void RoundTracker::SetStripCopies(StripCopies copies) {
  whole_strips_ = copies == StripCopies::kWhole;
  hand_look_.FillOutsideWithNoise(copies == StripCopies::kPartsInNoise);
  table_look_.FillOutsideWithNoise(copies == StripCopies::kPartsInNoise);
}

void RoundTracker::ResetRound() {
  display_.ResetTallyDisplay();
  round_ = Round{};
}

void RoundTracker::FastTick() {
  unread_this_tick_.clear();
  bool window_seen = false;
  // The locked window is looked for at the hand's probe below, which is
  // answered only for a window that exists and shows.
  const WindowHandle candidate =
      FindGameWindow(platform_, game_rect_, &window_seen, round_.GameWindow);
  if (candidate == kNoWindow) {
    SeeNoTable(window_seen);
    return;
  }

  if (round_.GameWindow != kNoWindow) {
    // Whether the locked window exists and shows is asked only when another
    // window lies under the centre; under the centre, the probe asks it.
    const bool at_centre = candidate == round_.GameWindow;
    if (!at_centre && !platform_.IsWindow(round_.GameWindow)) {
      // The round's window has gone. What it measured goes with it; the
      // columns keep the round's counts until the next dealt hand is read,
      // in whatever window.
      last_round_unread_ = round_.Unread.Total();
      round_ = Round{};
      round_.ShowsLastRound = true;
      See(SightKind::kWaitingForDeal);
      return;
    }
    if (!at_centre && !platform_.IsWindowVisible(round_.GameWindow)) {
      SeeLockedWindowAway();
      return;
    }
    const ScreenPoint probe = HandProbe(game_rect_);
    const WindowHandle at_probe = platform_.WindowFromPoint(probe.X, probe.Y);
    if (at_probe != round_.GameWindow) {
      SeeLockedWindowAway();
      return;
    }
  }

  const Rect strip = HandStripRect(game_rect_);
  const Rect part = whole_strips_ ? kWholeStrip
                                  : HandLookPart(round_, SpanBetween(strip.Left, strip.Right),
                                                 SpanBetween(strip.Top, strip.Bottom));
  hand_look_.Look(platform_, game_rect_, part, images_.HandStrip, hand_work_);

  if (CheckNewRound(hand_work_)) {
    ResetRound();
    See(SightKind::kWaitingForDeal);
    platform_.Sleep(kWaitAfterReset);
    return;
  }
  if (round_.LandlordCardsDone) {
    See(SightKind::kLocked);
    return;
  }
  if (round_.HandRead) {
    LookForLandlordCards();
    See(SightKind::kLocked);
    return;
  }
  LookForDealtHand(candidate);
}

// Reads NewRoundCheckReach.
bool RoundTracker::CheckNewRound(const PixelImage& bitmap) {
  const std::int32_t n =
      FindCardEdges(bitmap, regions::NewRoundEdges(bitmap.Width(), round_.HandLineY), hand_slots_);
  if (n > 0 && round_.RoundArmed) {
    round_.RoundArmed = false;
    return true;
  }
  if (n == 0) round_.RoundArmed = true;
  return false;
}

void RoundTracker::LookForDealtHand(WindowHandle candidate) {
  last_hand_ = ReadDealtHand({hand_work_, images_.HandStrip}, round_.CardPitch, hand_slots_);
  const RowReading& reading = last_hand_;
  round_.HandLineY = reading.LineY;
  // The pitch is measured once a round, as soon as 17 edges are found.
  if (reading.Stopped == ReadStep::kRead || reading.Stopped == ReadStep::kGlyph) {
    round_.CardPitch = reading.Pitch;
  }
  if (reading.Count != kDealtCards) {
    See(SightKind::kWaitingForDeal);
    platform_.Sleep(kWaitAfterFailedHand);
    return;
  }
  if (round_.Jokers.RefGlyphHeight <= 0) round_.Jokers.RefGlyphHeight = reading.GlyphHeight;

  if (round_.ShowsLastRound) {
    // A dealt hand after the last round's window went: a new round, in the
    // same look. The round state is fresh since the window went; the
    // columns start afresh now.
    display_.ResetTallyDisplay();
    round_.ShowsLastRound = false;
  }
  CountRun(hand_slots_, kDealtCards, RunKind::kDealtHand);
  round_.HandRead = true;
  round_.RoundArmed = false;
  round_.GameWindow = candidate;
  slow_timer_.SetEnabled(true);
  See(SightKind::kLocked);
}

void RoundTracker::LookForLandlordCards() {
  last_hand_ = ReadLandlordCards({hand_work_, images_.HandStrip}, round_.HandLineY,
                                 round_.CardPitch, hand_slots_);
  if (last_hand_.Count != kLandlordCards) return;
  CountRun(hand_slots_, kLandlordCards, RunKind::kLandlordCards);
  round_.LandlordCardsDone = true;
}

void RoundTracker::CountRun(SlotArray& slots, std::int32_t count, RunKind kind) {
  const RunRecognition run =
      RecognizeCards(round_.Jokers, images_.Model, slots, count, CardRecord::kKeep);
  round_.Jokers.JokersSeen += run.JokersFound;
  TallyKind column = TallyKind::kOwnHand;
  std::int32_t* unread = &round_.Unread.Dealt;
  RowReading* reading = &last_hand_;
  switch (kind) {
    case RunKind::kDealtHand:
      break;
    case RunKind::kLandlordCards:
      unread = &round_.Unread.Landlord;
      break;
    case RunKind::kLeftPlay:
      column = TallyKind::kLeftPlay;
      unread = &round_.Unread.Left;
      reading = &last_left_;
      break;
    case RunKind::kRightPlay:
      column = TallyKind::kRightPlay;
      unread = &round_.Unread.Right;
      reading = &last_right_;
      break;
  }
  display_.ShowTally(column, run.Tally);
  for (const std::int32_t n : run.Tally)
    round_.CardsCounted += n;
  *unread += run.Unnamed;
  // The sight's counts follow the columns, also after a slow tick.
  FollowCounts();
  reading->Unnamed = run.Unnamed;
  for (std::size_t i = 0; i < run.Cards.size(); ++i) {
    const CardDecision& card = run.Cards[i];
    if (card.Card != kNoCard) continue;
    UnreadCard seen{kind, static_cast<std::int32_t>(i), 0, 0};
    for (std::int32_t j = 1; j <= kTemplateCount; ++j) {
      const std::int32_t score = card.Score[static_cast<std::size_t>(j - 1)];
      if (seen.BestRank == 0 || score > seen.BestScore) {
        seen.BestRank = j;
        seen.BestScore = score;
      }
    }
    unread_this_tick_.push_back(seen);
  }
}

}  // namespace qv

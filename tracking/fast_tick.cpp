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

RoundTracker::RoundTracker(Platform& platform, const TrackerImages& images)
    : platform_(platform), images_(images) {}

void RoundTracker::StartUp() {
  round_ = Round{};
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
  round_ = Round{};
}

void RoundTracker::Wait(std::uint32_t milliseconds, TickReport& report) {
  platform_.Sleep(milliseconds);
  report.Waits.push_back(milliseconds);
}

TickReport RoundTracker::FastTick() {
  TickReport report;
  // The locked window is looked for at the hand's probe below, which is
  // answered only for a window that exists and shows.
  const FoundWindow found = FindGameWindow(platform_, round_.GameWindow);
  if (found.Window != kNoWindow) game_rect_ = found.Bounds;
  const WindowHandle candidate = found.Table();
  if (candidate == kNoWindow) {
    report.Seen = SeeNoTable(found.Window != kNoWindow);
    return report;
  }

  if (round_.GameWindow != kNoWindow) {
    // Whether the locked window exists and shows is asked only when another
    // window lies under the centre; under the centre, the probe asks it.
    const bool at_centre = candidate == round_.GameWindow;
    if (!at_centre && !platform_.IsWindow(round_.GameWindow)) {
      // The round's window has gone. What it measured goes with it; the
      // columns keep the round's counts until the next dealt hand is read,
      // in whatever window, and so does the round.
      Round next;
      next.ShowsLastRound = true;
      next.Counted = round_.Counted;
      next.Unnamed = round_.Unnamed;
      round_ = next;
      report.Seen = See(SightKind::kWaitingForDeal);
      return report;
    }
    if (!at_centre && !platform_.IsWindowVisible(round_.GameWindow)) {
      report.Seen = SeeLockedWindowAway();
      return report;
    }
    const ScreenPoint probe = HandProbe(game_rect_);
    const WindowHandle at_probe = platform_.WindowFromPoint(probe.X, probe.Y);
    if (at_probe != round_.GameWindow) {
      report.Seen = SeeLockedWindowAway();
      return report;
    }
  }

  const Rect strip = HandStripRect(game_rect_);
  const Rect part = whole_strips_ ? kWholeStrip
                                  : HandLookPart(round_, SpanBetween(strip.Left, strip.Right),
                                                 SpanBetween(strip.Top, strip.Bottom));
  hand_look_.Look(platform_, game_rect_, part, images_.HandStrip, hand_work_);

  if (CheckNewRound(hand_work_)) {
    ResetRound();
    report.ResetsColumns = true;
    report.NewRound = true;
    report.Seen = See(SightKind::kWaitingForDeal);
    Wait(kWaitAfterReset, report);
    return report;
  }
  if (round_.LandlordCardsDone) {
    report.Seen = See(SightKind::kLocked);
    return report;
  }
  if (round_.HandRead) {
    TryLandlordCards(report);
    report.Seen = See(SightKind::kLocked);
    return report;
  }
  TryDealtHand(candidate, report);
  return report;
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

void RoundTracker::TryDealtHand(WindowHandle candidate, TickReport& report) {
  RunReport& run = report.Runs.emplace_back();
  run.Where = RunPlace::kDealtHand;
  run.Reading = ReadDealtHand({hand_work_, images_.HandStrip}, round_.CardPitch, hand_slots_);
  const RowReading& reading = run.Reading;
  round_.HandLineY = reading.LineY;
  // The pitch is measured once a round, as soon as 17 edges are found.
  if (reading.Stopped == ReadStep::kRead || reading.Stopped == ReadStep::kGlyph) {
    round_.CardPitch = reading.Pitch;
  }
  if (reading.Count != kDealtCards) {
    report.Seen = See(SightKind::kWaitingForDeal);
    Wait(kWaitAfterFailedHand, report);
    return;
  }
  if (round_.Jokers.RefGlyphHeight <= 0) round_.Jokers.RefGlyphHeight = reading.GlyphHeight;

  if (round_.ShowsLastRound) {
    // A dealt hand after the last round's window went: a new round, in the
    // same look. The round state is fresh since the window went; the
    // columns, and their counts, start afresh now.
    report.ResetsColumns = true;
    round_.ShowsLastRound = false;
    round_.Counted = CardCounts{};
    round_.Unnamed = UnnamedCards{};
  }
  CountRun(hand_slots_, kDealtCards, run);
  round_.HandRead = true;
  round_.RoundArmed = false;
  round_.GameWindow = candidate;
  report.StartsSlowTick = true;
  report.Seen = See(SightKind::kLocked);
}

void RoundTracker::TryLandlordCards(TickReport& report) {
  RunReport& run = report.Runs.emplace_back();
  run.Where = RunPlace::kLandlordCards;
  run.Reading = ReadLandlordCards({hand_work_, images_.HandStrip}, round_.HandLineY,
                                  round_.CardPitch, hand_slots_);
  if (run.Reading.Count != kLandlordCards) return;
  CountRun(hand_slots_, kLandlordCards, run);
  round_.LandlordCardsDone = true;
}

void RoundTracker::CountRun(SlotArray& slots, std::int32_t count, RunReport& run) {
  run.Recognition = RecognizeCards(round_.Jokers, images_.Model, slots, count, CardRecord::kKeep);
  run.Counted = true;
  const RunRecognition& recognition = run.Recognition;
  round_.Jokers.JokersSeen += recognition.JokersFound;
  for (std::size_t k = 0; k < round_.Counted.size(); ++k)
    round_.Counted[k] += recognition.Tally[k];
  round_.Unnamed.Of(run.Where) += recognition.Unnamed;
  for (std::size_t i = 0; i < recognition.Cards.size(); ++i) {
    const CardDecision& card = recognition.Cards[i];
    if (card.Card != kNoCard) continue;
    UnnamedCard seen{static_cast<std::int32_t>(i), 0, 0};
    for (std::int32_t j = 1; j <= kTemplateCount; ++j) {
      const std::int32_t score = card.Score[static_cast<std::size_t>(j - 1)];
      if (seen.BestRank == 0 || score > seen.BestScore) {
        seen.BestRank = j;
        seen.BestScore = score;
      }
    }
    run.Unnamed.push_back(seen);
  }
}

}  // namespace qv

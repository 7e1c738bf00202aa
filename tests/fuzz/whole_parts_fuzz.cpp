// Whole strips against parts: one game-window frame (the ticks fuzzer's
// format, testing/fuzz/frame_codec.h) played through two counters side by
// side, each on a simulated desktop of its own. The ticks of one copy both
// strips whole, as the counter is meant to read them; those of the other
// copy only the parts that the round's state lets their decisions reach, as
// the counter does. The same ticks run on both in the same order, and the
// run fails at the first tick after which the two differ in their round,
// what they see, their columns, their waits or their readings (with the
// hand slots' edges and glyphs). Before the run aborts it prints the
// details (each reading that differs, with its step and the card's glyph box
// on both sides; the rounds; the waits) and a last line that names the tick
// and every aspect that differs.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "tests/fuzz/frame_stage.h"
#include "tests/fuzz/fuzz_targets.h"

namespace qv::fuzz {

namespace {

bool SamePlace(const CardPlace& a, const CardPlace& b) {
  return a.EdgeX == b.EdgeX && a.GlyphBox == b.GlyphBox && a.GlyphWidth == b.GlyphWidth &&
         a.GlyphHeight == b.GlyphHeight;
}

bool SameReading(const RowReading& a, const RowReading& b) {
  if (a.Count != b.Count || a.Stopped != b.Stopped || a.LineY != b.LineY ||
      a.OuterEdge != b.OuterEdge || a.EdgeCount != b.EdgeCount || a.RefusedCard != b.RefusedCard ||
      a.Pitch != b.Pitch || a.GlyphHeight != b.GlyphHeight) {
    return false;
  }
  for (std::size_t i = 0; i < a.Cards.size(); ++i) {
    if (!SamePlace(a.Cards[i], b.Cards[i])) return false;
  }
  return true;
}

// The cards seen but not named in a tick's reports, with where they lay.
std::vector<std::pair<RunPlace, UnnamedCard>> UnnamedOf(const TickReport& fast,
                                                        const TickReport& slow) {
  std::vector<std::pair<RunPlace, UnnamedCard>> unnamed;
  for (const TickReport* report : {&fast, &slow}) {
    for (const RunReport& run : report->Runs) {
      for (const UnnamedCard& card : run.Unnamed)
        unnamed.emplace_back(run.Where, card);
    }
  }
  return unnamed;
}

// The first hand slot whose edge, glyph box or glyph differs; -1 if none.
int FirstOtherSlot(const SlotArray& a, const SlotArray& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].EdgeX != b[i].EdgeX || !(a[i].GlyphRect == b[i].GlyphRect) ||
        !(a[i].Glyph == b[i].Glyph)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The first card whose place differs between two readings, or the first of
// the row when only the reading's own numbers differ.
std::size_t FirstOtherCard(const RowReading& a, const RowReading& b) {
  for (std::size_t i = 0; i < a.Cards.size(); ++i) {
    if (!SamePlace(a.Cards[i], b.Cards[i])) return i;
  }
  return 0;
}

void PrintReading(const char* name, const RowReading& r, std::size_t card) {
  const CardPlace& c = r.Cards[card];
  std::fprintf(stderr,
               " %s: stopped at %s, %d counted, line %d, outer %d, %d edges, refused card %d,"
               " card %zu at %d box (%d, %d, %d, %d);",
               name, ReadStepName(r.Stopped), r.Count, r.LineY, r.OuterEdge, r.EdgeCount,
               r.RefusedCard, card, c.EdgeX, c.GlyphBox.Left, c.GlyphBox.Top, c.GlyphBox.Right,
               c.GlyphBox.Bottom);
}

// A counter whose ticks copy their strips one way, and the reports of each
// tick's fast and slow tick (empty for one that did not run), with the
// waits they made.
struct Stage : FrameStage {
  using FrameStage::FrameStage;

  void Tick(std::size_t i) {
    BeforeTick(i);
    Desktop.Clock().ClearSleeps();
    const int tick = Decoded.Ticks[i];
    Fast = Slow = TickReport{};
    if (tick == 0 || tick == 2) {
      Form.Timer1Timer();
      Fast = Form.LastReport();
    }
    if (tick == 1 || tick == 2) {
      Form.Timer2Timer();
      Slow = Form.LastReport();
    }
    Waits.clear();
    for (const SimClock::SleepRecord& sleep : Desktop.Clock().Sleeps())
      Waits.push_back(sleep.Milliseconds);
  }

  std::vector<std::uint32_t> Waits;
  TickReport Fast;
  TickReport Slow;
};

const char* TickName(int kind) {
  return kind == 0 ? "fast" : kind == 1 ? "slow" : "both";
}

// What two counters can part in, in the order a tick's decisions lead to one
// another: a reading first, then what the tick made of it.
enum Aspect {
  kHandReading,
  kLeftReading,
  kRightReading,
  kHandSlots,
  kUnnamed,
  kRound,
  kSight,
  kColumns,
  kWaits,
  kAspects
};
constexpr const char* kAspectNames[kAspects] = {"the hand's reading",
                                                "the left play's reading",
                                                "the right play's reading",
                                                "a hand slot",
                                                "the cards left unnamed",
                                                "the round",
                                                "what it sees",
                                                "the columns",
                                                "the waits"};

// Prints every aspect that differs, on the line that names the tick, and
// aborts.
[[noreturn]] void Differ(std::size_t tick, int kind, const bool (&differs)[kAspects]) {
  std::fprintf(stderr, "whole strips and parts differ after tick %zu (%s):", tick, TickName(kind));
  bool first = true;
  for (int a = 0; a < kAspects; ++a) {
    if (!differs[a]) continue;
    std::fprintf(stderr, "%s %s", first ? "" : ",", kAspectNames[a]);
    first = false;
  }
  std::fprintf(stderr, "\n");
  std::abort();
}

void PrintRound(const char* name, const Round& r) {
  std::fprintf(stderr,
               " %s: hand read %d, landlord's cards done %d, armed %d, %d counted, %d unnamed,"
               " hand line %d, table line %d, pitch %d, left %d seen %d taken, right %d seen %d"
               " taken;",
               name, r.HandRead, r.LandlordCardsDone, r.RoundArmed, r.CardsCounted(),
               r.Unnamed.Total(), r.HandLineY, r.TableLineY, r.CardPitch, r.Left.CountSeen,
               r.Left.PlayTaken, r.Right.CountSeen, r.Right.PlayTaken);
}

void PrintWaits(const char* name, const std::vector<std::uint32_t>& waits) {
  std::fprintf(stderr, " %s:", name);
  for (const std::uint32_t ms : waits)
    std::fprintf(stderr, " %" PRIu32 " ms", ms);
  if (waits.empty()) std::fprintf(stderr, " none");
  std::fprintf(stderr, ";");
}

void Compare(std::size_t tick, int kind, const Stage& whole, const Stage& parts) {
  const RoundTracker& w = whole.Form.Tracker;
  const RoundTracker& p = parts.Form.Tracker;
  bool differs[kAspects] = {};
  const RowReading& whole_hand = whole.Fast.HandReading();
  const RowReading& parts_hand = parts.Fast.HandReading();
  const RowReading& whole_left = whole.Slow.ReadingAt(RunPlace::kLeftPlay);
  const RowReading& parts_left = parts.Slow.ReadingAt(RunPlace::kLeftPlay);
  const RowReading& whole_right = whole.Slow.ReadingAt(RunPlace::kRightPlay);
  const RowReading& parts_right = parts.Slow.ReadingAt(RunPlace::kRightPlay);
  differs[kHandReading] = !SameReading(whole_hand, parts_hand);
  differs[kLeftReading] = !SameReading(whole_left, parts_left);
  differs[kRightReading] = !SameReading(whole_right, parts_right);
  const int slot = FirstOtherSlot(w.HandSlots(), p.HandSlots());
  differs[kHandSlots] = slot >= 0;
  differs[kUnnamed] = UnnamedOf(whole.Fast, whole.Slow) != UnnamedOf(parts.Fast, parts.Slow);
  differs[kRound] = !(w.CurrentRound() == p.CurrentRound());
  differs[kSight] = !(whole.Form.LastSight() == parts.Form.LastSight());
  differs[kColumns] = !(whole.Form.Display.Shown() == parts.Form.Display.Shown());
  differs[kWaits] = whole.Waits != parts.Waits;
  bool any = false;
  for (const bool d : differs)
    any = any || d;
  if (!any) return;

  // The details, one line each, before the line that names the tick.
  struct Reader {
    Aspect Which;
    const char* Name;
    const RowReading& Whole;
    const RowReading& Parts;
  };
  const Reader readers[] = {
      {kHandReading, "hand", whole_hand, parts_hand},
      {kLeftReading, "left play", whole_left, parts_left},
      {kRightReading, "right play", whole_right, parts_right},
  };
  for (const Reader& r : readers) {
    if (!differs[r.Which]) continue;
    const std::size_t card = FirstOtherCard(r.Whole, r.Parts);
    std::fprintf(stderr, "%s reading:", r.Name);
    PrintReading("whole", r.Whole, card);
    PrintReading("parts", r.Parts, card);
    std::fprintf(stderr, "\n");
  }
  if (differs[kHandSlots]) {
    const CardSlot& a = w.HandSlots()[static_cast<std::size_t>(slot)];
    const CardSlot& b = p.HandSlots()[static_cast<std::size_t>(slot)];
    std::fprintf(stderr, "hand slot %d: whole edge %d glyph %d x %d; parts edge %d glyph %d x %d\n",
                 slot, a.EdgeX, a.Glyph.Width(), a.Glyph.Height(), b.EdgeX, b.Glyph.Width(),
                 b.Glyph.Height());
  }
  if (differs[kRound]) {
    std::fprintf(stderr, "round:");
    PrintRound("whole", w.CurrentRound());
    PrintRound("parts", p.CurrentRound());
    std::fprintf(stderr, "\n");
  }
  if (differs[kWaits]) {
    std::fprintf(stderr, "waits:");
    PrintWaits("whole", whole.Waits);
    PrintWaits("parts", parts.Waits);
    std::fprintf(stderr, "\n");
  }
  Differ(tick, kind, differs);
}

}  // namespace

int FuzzWholeParts(const std::uint8_t* data, std::size_t size) {
  static Stage& whole = *new Stage(StripCopies::kWhole);
  static Stage& parts = *new Stage(StripCopies::kParts);
  whole.Begin(data, size);
  parts.Begin(data, size);
  const std::size_t ticks = whole.Decoded.Ticks.size();
  for (std::size_t i = 0; i < ticks; ++i) {
    const int kind = whole.Decoded.Ticks[i];
    whole.Tick(i);
    parts.Tick(i);
    Compare(i, kind, whole, parts);
  }
  whole.End();
  parts.End();
  return 0;
}

}  // namespace qv::fuzz

#ifdef QV_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return qv::fuzz::FuzzWholeParts(data, size);
}
#endif

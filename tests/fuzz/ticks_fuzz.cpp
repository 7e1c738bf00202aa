// Arbitrary game-window pictures through both ticks on the simulated desktop:
// the counter runs, the window under the screen centre shows the decoded
// frame, and the ticks are called in the order the input gives, from the
// start state or from a forced hand-read state, and the counter is painted.
// Beyond the sanitizers, the run checks what must hold after every tick, and
// the read guard (imaging/read_guard.h, on in this build) ends it at any read
// of a pixel outside the part of a strip that its look copied or outside the
// declared reach of the reader.
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/frame_stage.h"
#include "tests/fuzz/fuzz_targets.h"

namespace qv::fuzz {

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

// `counted_before` is what the round had counted before the tick.
void CheckRound(const Round& r, std::int32_t counted_before) {
  Check(r.Jokers.JokersSeen >= 0 && r.Jokers.JokersSeen <= 2);
  Check(r.Left.CountSeen >= 0 && r.Left.CountSeen <= 20);
  Check(r.Right.CountSeen >= 0 && r.Right.CountSeen <= 20);
  // One tick counts at most the dealt hand, or two plays of 20.
  Check(r.CardsCounted() >= counted_before && r.CardsCounted() <= counted_before + 40);
  Check(r.Unnamed.Dealt >= 0 && r.Unnamed.Landlord >= 0 && r.Unnamed.Left >= 0 &&
        r.Unnamed.Right >= 0);
}

}  // namespace

int FuzzTicks(const std::uint8_t* data, std::size_t size) {
  static FrameStage& stage = *new FrameStage;
  stage.Begin(data, size);
  TForm1& form = stage.Form;
  const Frame& frame = stage.Decoded;

  const std::size_t ticks = frame.Ticks.size();
  bool shown = false;
  for (std::size_t i = 0; i < ticks; ++i) {
    stage.BeforeTick(i);
    // The handlers themselves: through OnTimer each tick would also paint
    // the whole counter, which would take most of the time of a run.
    const int tick = frame.Ticks[i];
    const std::int32_t counted = form.Tracker.CurrentRound().CardsCounted();
    if (tick == 0 || tick == 2) form.Timer1Timer();
    if (tick == 1 || tick == 2) form.Timer2Timer();
    const Round& round = form.Tracker.CurrentRound();
    // A new round starts from nothing counted.
    CheckRound(round, round.CardsCounted() < counted ? 0 : counted);
    shown = shown || round.CardsCounted() != counted;
  }
  // What the ticks showed, painted once.
  if (shown) form.Repaint();
  stage.End();
  return 0;
}

}  // namespace qv::fuzz

#ifdef QV_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return qv::fuzz::FuzzTicks(data, size);
}
#endif

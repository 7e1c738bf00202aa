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
#include <utility>

#include "app/main_form.h"
#include "platform/sim_desktop.h"
#include "testing/fuzz/frame_codec.h"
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

// The desktop and the counter, made once: starting the counter paints all
// of it, which would cost more than a run. Each run begins from the state
// that a fresh start leaves, and takes its windows away again.
struct Stage {
  SimDesktop Desktop{1920, 1080};
  TForm1 Form{Desktop};
  // The decoded frame; its picture goes to the window for a run and comes
  // back after it, so that its memory serves every run.
  Frame Decoded;
  Stage() {
    Form.FormCreate();
    // As large as any frame, so that no frame needs a new picture.
    Decoded.Window.SetSize(kMaxFrameWidth, kMaxFrameHeight, kBackground);
  }

  void Restart() {
    Form.Display.ResetTallyDisplay();
    // The start state, where the images (the work copies and the 75 glyphs)
    // keep their memory, emptied: a run then gives back what it takes, so
    // libFuzzer need not run it again in search of a leak, and a capture or
    // a glyph cut of the same size as before allocates nothing.
    Form.Tracker.StartUp();
    Form.Timer2.SetEnabled(false);
    Desktop.Clock().ClearSleeps();
  }
};

}  // namespace

int FuzzTicks(const std::uint8_t* data, std::size_t size) {
  static Stage& stage = *new Stage;
  stage.Restart();
  SimDesktop& desktop = stage.Desktop;
  TForm1& form = stage.Form;
  Frame& frame = stage.Decoded;
  DecodeFrame(data, size, frame);

  const int left = (desktop.ScreenWidth() - frame.Width) / 2;
  const int top = (desktop.ScreenHeight() - frame.Height) / 2;
  const WindowHandle window =
      desktop.Screen().AddWindow(Rect{left, top, left + frame.Width, top + frame.Height});
  desktop.Screen().SetWindowPixels(window, std::move(frame.Window));
  WindowHandle cover = kNoWindow;
  if (frame.Flags & kFlagCovered) {
    // A small window over one of the probe points: the hand's, or a table's.
    const int x = frame.Pitch % 2 ? left + 100 : left + frame.Width - 500;
    const int y = frame.Pitch % 2 ? top + frame.Height - 80 : top + frame.Height - 400;
    cover = desktop.Screen().AddWindow(Rect{x - 5, y - 5, x + 5, y + 5});
  }

  if (frame.Flags & kFlagHandRead) {
    Round s;
    s.HandRead = true;
    s.GameWindow = window;
    s.CardPitch = frame.Pitch;
    s.Jokers.RefGlyphHeight = frame.RefGlyphHeight;
    s.HandLineY = frame.HandLineY;
    s.TableLineY = frame.TableLineY;
    s.Jokers.JokersSeen = frame.JokerCount;
    s.Left.CountSeen = frame.LeftCountSeen;
    s.Right.CountSeen = frame.RightCountSeen;
    s.LandlordCardsDone = frame.Flags & kFlagLandlordCardsDone;
    s.Left.PlayTaken = frame.Flags & kFlagLeftTaken;
    s.Right.PlayTaken = frame.Flags & kFlagRightTaken;
    s.RoundArmed = !(frame.Flags & kFlagDisarmed);
    form.Tracker.TakeUpRound(s);
    form.Timer2.SetEnabled(true);
  }

  const std::size_t ticks = frame.Ticks.size();
  bool shown = false;
  for (std::size_t i = 0; i < ticks; ++i) {
    if ((frame.Flags & kFlagMoves) && i % 3 == 2) desktop.Screen().MoveWindowBy(window, 7, -3);
    if ((frame.Flags & kFlagCloses) && i + 1 == ticks) {
      // The picture comes back first: it serves the next run.
      frame.Window = desktop.Screen().TakeWindowPixels(window);
      desktop.Screen().DestroyWindow(window);
    }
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
  if (desktop.IsWindow(window)) frame.Window = desktop.Screen().TakeWindowPixels(window);
  desktop.Screen().DestroyWindow(window);
  desktop.Screen().DestroyWindow(cover);
  return 0;
}

}  // namespace qv::fuzz

#ifdef QV_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return qv::fuzz::FuzzTicks(data, size);
}
#endif

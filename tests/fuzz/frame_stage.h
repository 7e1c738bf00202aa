// The desktop and the counter of the tick fuzzers, made once: starting the
// counter paints all of it, which would cost more than a run. Each run
// begins from the state that a fresh start leaves, shows the decoded frame
// in a window under the screen centre (with a small window over one of the
// probe points, and in the round, when the frame says so), and takes its
// windows away again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "app/main_form.h"
#include "platform/sim_desktop.h"
#include "testing/fuzz/frame_codec.h"

namespace qv::fuzz {

struct FrameStage {
  explicit FrameStage(StripCopies copies = StripCopies::kParts) {
    Form.FormCreate();
    Form.Tracker.SetStripCopies(copies);
    // As large as any frame, so that no frame needs a new picture.
    Decoded.Window.SetSize(kMaxFrameWidth, kMaxFrameHeight, kBackground);
  }

  // The start state, the frame decoded and shown, and the round it forces.
  void Begin(const std::uint8_t* data, std::size_t size) {
    Form.Display.ResetTallyDisplay();
    // The start state, where the images (the work copies and the 75 glyphs)
    // keep their memory, emptied: a run then gives back what it takes, so
    // libFuzzer need not run it again in search of a leak, and a capture or
    // a glyph cut of the same size as before allocates nothing.
    Form.Tracker.StartUp();
    Form.Timer2.SetEnabled(false);
    Desktop.Clock().ClearSleeps();
    DecodeFrame(data, size, Decoded);
    const Frame& f = Decoded;
    const int left = (Desktop.ScreenWidth() - f.Width) / 2;
    const int top = (Desktop.ScreenHeight() - f.Height) / 2;
    Window = Desktop.Screen().AddWindow(Rect{left, top, left + f.Width, top + f.Height});
    // The picture goes to the window for a run and comes back after it, so
    // that its memory serves every run.
    Desktop.Screen().SetWindowPixels(Window, std::move(Decoded.Window));
    Cover = kNoWindow;
    if (f.Flags & kFlagCovered) {
      // A small window over one of the probe points: the hand's, or a table's.
      const int x = f.Pitch % 2 ? left + 100 : left + f.Width - 500;
      const int y = f.Pitch % 2 ? top + f.Height - 80 : top + f.Height - 400;
      Cover = Desktop.Screen().AddWindow(Rect{x - 5, y - 5, x + 5, y + 5});
    }
    if (f.Flags & kFlagHandRead) {
      Round s;
      s.HandRead = true;
      s.GameWindow = Window;
      s.CardPitch = f.Pitch;
      s.Jokers.RefGlyphHeight = f.RefGlyphHeight;
      s.HandLineY = f.HandLineY;
      s.TableLineY = f.TableLineY;
      s.Jokers.JokersSeen = f.JokerCount;
      s.Left.CountSeen = f.LeftCountSeen;
      s.Right.CountSeen = f.RightCountSeen;
      s.LandlordCardsDone = f.Flags & kFlagLandlordCardsDone;
      s.Left.PlayTaken = f.Flags & kFlagLeftTaken;
      s.Right.PlayTaken = f.Flags & kFlagRightTaken;
      s.RoundArmed = !(f.Flags & kFlagDisarmed);
      Form.Tracker.TakeUpRound(s);
      Form.Timer2.SetEnabled(true);
    }
  }

  // Before tick i: the window moved or closed as the frame says.
  void BeforeTick(std::size_t i) {
    const Frame& f = Decoded;
    if ((f.Flags & kFlagMoves) && i % 3 == 2) Desktop.Screen().MoveWindowBy(Window, 7, -3);
    if ((f.Flags & kFlagCloses) && i + 1 == f.Ticks.size()) {
      // The picture comes back first: it serves the next run.
      Decoded.Window = Desktop.Screen().TakeWindowPixels(Window);
      Desktop.Screen().DestroyWindow(Window);
    }
  }

  // Takes the windows away; the picture comes back for the next run.
  void End() {
    if (Desktop.IsWindow(Window)) Decoded.Window = Desktop.Screen().TakeWindowPixels(Window);
    Desktop.Screen().DestroyWindow(Window);
    Desktop.Screen().DestroyWindow(Cover);
  }

  SimDesktop Desktop{1920, 1080};
  TForm1 Form{Desktop};
  Frame Decoded;
  WindowHandle Window = kNoWindow;
  WindowHandle Cover = kNoWindow;
};

}  // namespace qv::fuzz

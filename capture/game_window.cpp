// Finding the game window under the screen centre and copying its two strips
// from the screen.

#include "app/main_form.h"
#include "capture/strips.h"

namespace qv {

WindowHandle TForm1::FindGameWindow(Rect& rect) {
  Platform& p = platform();
  const WindowHandle window = p.WindowFromPoint(p.ScreenWidth() / 2, p.ScreenHeight() / 2);
  if (!p.IsWindow(window) || !p.IsWindowVisible(window)) return kNoWindow;
  // Written before the size test: a rejected window still leaves its
  // rectangle, and one that vanished just now leaves 0, 0, 0, 0, which fails
  // the test below.
  rect = Rect{};
  p.GetWindowRect(window, rect);
  return IsAcceptedGameWindowSize(rect) ? window : kNoWindow;
}

// The colour strip stays in the form's image, where the glyphs are cut from;
// the work copy is a separate image that the tick binarises in place.
void TForm1::CaptureHandStrip(const Rect& window_rect) {
  platform().CaptureScreenRect(HandStripRect(window_rect), Image1.Picture);
  State.HandWorkImage = Image1.Picture;
}

void TForm1::CaptureTableStrip(const Rect& window_rect) {
  platform().CaptureScreenRect(TableStripRect(window_rect), Image2.Picture);
  State.TableWorkImage = Image2.Picture;
}

}  // namespace qv

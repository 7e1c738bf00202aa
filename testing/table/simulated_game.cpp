/*
 * Ties a game table to a window of the simulated desktop: the painter draws from the same table
 * that events change, at once or by clock callbacks.
 */
#include "testing/table/simulated_game.h"

namespace qv::table {

SimulatedGame::SimulatedGame(SimDesktop& desktop, int width, int height, int left, int top)
    : desktop_(desktop), table_(width, height) {
  // A 754-pixel window on a 1024-pixel screen gets left 135.
  if (left == kCentred) left = (desktop.ScreenWidth() - width) / 2;
  if (top == kCentred) top = (desktop.ScreenHeight() - height) / 2;
  window_ = desktop.Screen().AddWindow(Rect{left, top, left + width, top + height});
  desktop.Screen().SetWindowPainter(
      window_, [this](const Rect& area, PixelImage& out) { table_.DrawArea(area, out); });
}

void SimulatedGame::ApplyNow(const Event& event) {
  table_.Apply(event);
}

void SimulatedGame::Schedule(const std::vector<Event>& script, SimTime start,
                             std::function<void(const Event&)> after_event) {
  for (const Event& event : script) {
    // Event and callback are captured by value, so the script may be gone when the clock fires;
    // this object must still exist.
    desktop_.Clock().ScheduleAt(start + event.Time, [this, event, after_event] {
      table_.Apply(event);
      if (after_event) after_event(event);
    });
  }
}

Truth ReadCounter(const TForm1& form) {
  return form.Display.Shown();
}

}  // namespace qv::table

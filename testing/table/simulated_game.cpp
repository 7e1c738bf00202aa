#include "testing/table/simulated_game.h"

namespace qv::table {

SimulatedGame::SimulatedGame(SimDesktop& desktop, int width, int height, int left, int top)
    : desktop_(desktop), table_(width, height) {
  if (left == kCentred) left = (desktop.ScreenWidth() - width) / 2;
  if (top == kCentred) top = (desktop.ScreenHeight() - height) / 2;
  window_ = desktop.AddWindow(Rect{left, top, left + width, top + height});
  desktop.SetWindowPainter(
      window_, [this](const Rect& area, PixelImage& out) { table_.DrawArea(area, out); });
}

void SimulatedGame::ApplyNow(const Event& event) {
  table_.Apply(event);
}

void SimulatedGame::Schedule(const std::vector<Event>& script, SimTime start,
                             std::function<void(const Event&)> after_event) {
  for (const Event& event : script) {
    desktop_.ScheduleAt(start + event.Time, [this, event, after_event] {
      table_.Apply(event);
      if (after_event) after_event(event);
    });
  }
}

Truth ReadCounter(const TForm1& form) {
  Truth shown{};
  for (int k = 0; k < 15; ++k) {
    const Image& middle = form.Display.At(TallyColumn::kUnseen, k);
    const Image& left = form.Display.At(TallyColumn::kLeft, k);
    const Image& right = form.Display.At(TallyColumn::kRight, k);
    if (k < 13) {
      // A strip slides one 20-pixel cell per card: the middle one from 0 to
      // the left, the left one from -80 to the right, the right one from 80
      // to the left.
      shown.Unseen[k] = 4 + middle.Left / 20;
      shown.Left[k] = left.Visible ? (left.Left + 80) / 20 : 0;
      shown.Right[k] = right.Visible ? (80 - right.Left) / 20 : 0;
    } else {
      shown.Unseen[k] = middle.Visible ? 1 : 0;
      shown.Left[k] = left.Visible ? 1 : 0;
      shown.Right[k] = right.Visible ? 1 : 0;
    }
  }
  return shown;
}

}  // namespace qv::table

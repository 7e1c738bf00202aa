/*
 * Plays scripted events on a card table in a simulated desktop's window, and turns the counter
 * form's images back into numbers to set beside the true counts. Events reach the table at once or
 * at times set on the desktop, and the window's painter draws that same table, so a repaint shows
 * what has been applied by then. The reading and formatting functions both index their columns by
 * rank minus one.
 */
#include "tools/table/simulated_game.h"

#include <cstdio>

namespace qv::table {

SimulatedGame::SimulatedGame(SimDesktop& desktop, int width, int height, int left, int top)
    : desktop_(desktop), table_(width, height) {
  if (left == kCentred) left = (desktop.ScreenWidth() - width) / 2;
  if (top == kCentred) top = (desktop.ScreenHeight() - height) / 2;
  window_ = desktop.AddWindow(Rect{left, top, left + width, top + height});
  // The painter holds this object's address, so the object must stay in place while the desktop
  // may still paint the window.
  desktop.SetWindowPainter(
      window_, [this](const Rect& area, PixelImage& out) { table_.DrawArea(area, out); });
}

void SimulatedGame::ApplyNow(const Event& event) {
  table_.Apply(event);
}

void SimulatedGame::Schedule(const std::vector<Event>& script, SimTime start,
                             std::function<void(const Event&)> after_event) {
  for (const Event& event : script) {
    // Each callback owns copies of its event and of after_event, so the script may go once this
    // returns.
    desktop_.ScheduleAt(start + event.Time, [this, event, after_event] {
      table_.Apply(event);
      if (after_event) after_event(event);
    });
  }
}

Truth ReadCounter(const TForm1& form) {
  Truth shown{};
  for (int k = 0; k < 15; ++k) {
    const Image& middle = *form.TallyImages[0][k];
    const Image& left = *form.TallyImages[1][k];
    const Image& right = *form.TallyImages[2][k];
    if (k < 13) {
      // A strip slides one 20-pixel cell per card: the middle one from 0 to
      // the left, the left one from -80 to the right, the right one from 80
      // to the left.
      shown.Unseen[k] = 4 + middle.Left / 20;
      // A hidden strip counts as 0 wherever it lies; a visible one at -40 gives (-40 + 80) / 20 =
      // 2.
      shown.Left[k] = left.Visible ? (left.Left + 80) / 20 : 0;
      shown.Right[k] = right.Visible ? (80 - right.Left) / 20 : 0;
    } else {
      // The jokers are single cards, so visibility alone gives the count.
      shown.Unseen[k] = middle.Visible ? 1 : 0;
      shown.Left[k] = left.Visible ? 1 : 0;
      shown.Right[k] = right.Visible ? 1 : 0;
    }
  }
  return shown;
}

std::string FormatColumns(const Truth& shown, const Truth& truth) {
  // Rows from the top of the counter: red joker, black joker, 2, A, K .. 3.
  static const int kRowRank[15] = {15, 14, 2, 1, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3};
  std::string text = "rank   left unseen right | truth: left unseen right\n";
  char line[128];
  for (int rank : kRowRank) {
    const int k = rank - 1;
    const bool differs = shown.Left[k] != truth.Left[k] || shown.Unseen[k] != truth.Unseen[k] ||
                         shown.Right[k] != truth.Right[k];
    std::snprintf(line, sizeof line, "%-5s %5d %6d %5d | %12d %6d %5d%s\n", CardName(rank).c_str(),
                  shown.Left[k], shown.Unseen[k], shown.Right[k], truth.Left[k], truth.Unseen[k],
                  truth.Right[k], differs ? "   <-- differs" : "");
    text += line;
  }
  return text;
}

}  // namespace qv::table

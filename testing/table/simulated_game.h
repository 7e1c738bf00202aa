// The simulated game table as a window of the simulated desktop, playing a
// script on the desktop's clock; and what the counter's window shows, read
// back from its tally images.
#pragma once

#include <functional>
#include <vector>

#include "app/main_form.h"
#include "platform/sim_desktop.h"
#include "testing/table/game_table.h"

namespace qv::table {

class SimulatedGame {
 public:
  // A game window of width x height with its top-left corner at (left, top);
  // centred on the screen when left or top is kCentred.
  static constexpr int kCentred = -100000;
  SimulatedGame(SimDesktop& desktop, int width, int height, int left = kCentred,
                int top = kCentred);

  WindowHandle Window() const { return window_; }
  GameTable& Table() { return table_; }
  const GameTable& Table() const { return table_; }

  // Schedules every event of `script` on the desktop's clock, `start`
  // milliseconds after the desktop's time zero plus the event's own time.
  // `after_event` runs right after each event is applied.
  void Schedule(const std::vector<Event>& script, SimTime start,
                std::function<void(const Event&)> after_event = {});
  // Applies one event now.
  void ApplyNow(const Event& event);

 private:
  SimDesktop& desktop_;
  GameTable table_;
  WindowHandle window_ = kNoWindow;
};

// The counts that the counter's three columns show, read from the places
// and visibility of its tally images, in the same form as the truth.
Truth ReadCounter(const TForm1& form);

}  // namespace qv::table

#include "platform/sim_clock.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace qv {

void SimClock::Sleep(std::uint32_t milliseconds) {
  if (keep_sleeps_) sleeps_.push_back({now_, milliseconds});
  now_ += milliseconds;
}

void SimClock::SetTimer(int id, std::uint32_t interval_ms) {
  const std::uint32_t interval = std::max(interval_ms, kMinTimerInterval);
  timers_[id] = TimerState{interval, now_ + interval, next_sequence_++};
}

void SimClock::KillTimer(int id) {
  timers_.erase(id);
}

int SimClock::TimerFires(int id) const {
  const auto it = timer_fires_.find(id);
  return it == timer_fires_.end() ? 0 : it->second;
}

std::vector<SimClock::TimerPhase> SimClock::TimerPhases() const {
  std::vector<TimerPhase> phases;
  for (const auto& [id, t] : timers_) {
    int order = 0;
    for (const auto& [other_id, other] : timers_)
      order += other.Due == t.Due && other.Sequence < t.Sequence;
    phases.push_back({id, t.Interval, t.Due - now_, order});
  }
  return phases;
}

SimTime SimClock::NextScheduledTime() const {
  return scheduled_order_.empty() ? std::numeric_limits<SimTime>::max()
                                  : std::get<0>(*scheduled_order_.begin());
}

void SimClock::SkipAhead(SimTime shift, const std::map<int, int>& fires) {
  if (shift <= 0) return;
  now_ += shift;
  // Each timer keeps its place against the clock, and its order among
  // timers due together: the ticks after the skip fall at exactly the times
  // they would have had.
  for (auto& [id, t] : timers_)
    t.Due += shift;
  for (const auto& [id, n] : fires)
    timer_fires_[id] += n;
}

int SimClock::ScheduleAt(SimTime time, std::function<void()> callback) {
  const int id = next_scheduled_id_++;
  const std::uint64_t sequence = next_sequence_++;
  scheduled_.emplace(id, Scheduled{time, sequence, std::move(callback)});
  scheduled_order_.emplace(time, sequence, id);
  return id;
}

bool SimClock::CancelScheduled(int id) {
  const auto it = scheduled_.find(id);
  if (it == scheduled_.end()) return false;
  scheduled_order_.erase({it->second.Due, it->second.Sequence, id});
  scheduled_.erase(it);
  return true;
}

void SimClock::Dispatch(const std::function<void()>& handler) {
  // A test's handler may throw (a failed assertion in a helper); the clock
  // must still count the handler as finished.
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  };
  {
    const Depth running(dispatch_depth_);
    handler();
  }
  if (dispatch_depth_ == 0) Between();
}

bool SimClock::DispatchNext(SimTime limit) {
  const TimerState* best_timer = nullptr;
  int timer_id = 0;
  for (const auto& [id, t] : timers_) {
    if (best_timer == nullptr || t.Due < best_timer->Due ||
        (t.Due == best_timer->Due && t.Sequence < best_timer->Sequence)) {
      best_timer = &t;
      timer_id = id;
    }
  }
  const Scheduled* best_event = nullptr;
  int event_id = 0;
  if (!scheduled_order_.empty()) {
    event_id = std::get<2>(*scheduled_order_.begin());
    best_event = &scheduled_.at(event_id);
  }
  const bool take_timer =
      best_timer != nullptr &&
      (best_event == nullptr || best_timer->Due < best_event->Due ||
       (best_timer->Due == best_event->Due && best_timer->Sequence < best_event->Sequence));
  if (take_timer) {
    if (best_timer->Due > limit) return false;
    now_ = std::max(now_, best_timer->Due);
    // The next period counts from this firing, so a timer that fell behind
    // (its handler or another one blocked) fires once now and then keeps its
    // interval from here: late expiries coalesce into one event.
    TimerState& t = timers_[timer_id];
    t.Due = now_ + t.Interval;
    t.Sequence = next_sequence_++;
    ++timer_fires_[timer_id];
    Dispatch([this, timer_id] {
      if (client_ != nullptr) client_->OnTimer(timer_id);
    });
    return true;
  }
  if (best_event == nullptr || best_event->Due > limit) return false;
  now_ = std::max(now_, best_event->Due);
  scheduled_order_.erase(scheduled_order_.begin());
  const auto node = scheduled_.extract(event_id);
  Dispatch(node.mapped().Callback);
  return true;
}

void SimClock::RunUntil(SimTime time) {
  while (!quit_) {
    Between();
    if (!DispatchNext(time)) break;
  }
  if (quit_) {
    quit_ = false;  // this loop takes the quit request
  } else {
    now_ = std::max(now_, time);
  }
  Between();
}

int SimClock::Run() {
  const SimTime limit = run_end_ >= 0 ? run_end_ : std::numeric_limits<SimTime>::max();
  while (!quit_) {
    Between();
    if (NothingPending()) break;
    if (!DispatchNext(limit)) break;
  }
  if (quit_) {
    quit_ = false;
  } else if (run_end_ >= 0) {
    now_ = std::max(now_, run_end_);
  }
  Between();
  return 0;
}

void SimClock::Quit() {
  quit_ = true;
  ++quit_count_;
}

SimClock::ModalLoopEnd SimClock::RunModal(const std::function<bool()>& done) {
  const SimTime give_up = now_ + modal_timeout_;
  while (!done() && !quit_) {
    Between();
    if (!DispatchNext(give_up)) {
      now_ = std::max(now_, give_up);
      return ModalLoopEnd::kTimedOut;
    }
  }
  return done() ? ModalLoopEnd::kDone : ModalLoopEnd::kQuit;
}

}  // namespace qv

// The simulated desktop's clock: virtual time that moves only when told,
// timers and scheduled events on it, the GUI thread's sleeps, and the loops
// that run the events: the run loop and a modal dialog's loop.
//
// Nothing happens by itself. RunFor/RunUntil/Run advance virtual time and, on
// the way, fire the enabled timers and the scheduled events in the order they
// fall due (equal times: in the order they were scheduled). Sleep advances
// the clock without handling anything, as a blocked GUI thread does. Handlers
// take no virtual time unless they Sleep or run a nested loop (RunModal,
// RunFor).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "platform/platform.h"

namespace qv {

// Virtual milliseconds since the clock was made.
using SimTime = std::int64_t;

class SimClock {
 public:
  // Windows never lets a timer run faster than this.
  static constexpr std::uint32_t kMinTimerInterval = 10;
  // A modal loop nobody ends gives up after this much virtual time, so a
  // test can never hang in it (SetModalTimeout changes it).
  static constexpr SimTime kDefaultModalTimeout = 60'000;

  SimClock() = default;
  SimClock(const SimClock&) = delete;
  SimClock& operator=(const SimClock&) = delete;

  SimTime Now() const { return now_; }
  // Advances the clock to `time` (or by `duration`), firing timers and
  // scheduled events due up to and including it. Returns early on Quit. A
  // handler that sleeps past the end leaves the clock there.
  void RunUntil(SimTime time);
  void RunFor(SimTime duration) { RunUntil(now_ + duration); }

  // Runs `callback` when the loop reaches `time` (at once when the loop next
  // runs if `time` has passed). Not during a Sleep. Returns an id for
  // CancelScheduled.
  int ScheduleAt(SimTime time, std::function<void()> callback);
  int ScheduleAfter(SimTime delay, std::function<void()> callback) {
    return ScheduleAt(now_ + delay, std::move(callback));
  }
  bool CancelScheduled(int id);
  std::size_t PendingScheduled() const { return scheduled_.size(); }

  // The program the events go to: the timers, and the clicks and the close
  // that the screen delivers. Null: they go nowhere.
  void SetClient(PlatformClient* client) { client_ = client; }
  PlatformClient* Client() const { return client_; }

  // Timers: SetTimer starts (or restarts) timer `id`; KillTimer stops it.
  void SetTimer(int id, std::uint32_t interval_ms);
  void KillTimer(int id);
  bool TimerEnabled(int id) const { return timers_.count(id) != 0; }
  // How often timer `id` has fired.
  int TimerFires(int id) const;

  // Blocks the GUI thread: the clock moves, nothing is run.
  void Sleep(std::uint32_t milliseconds);
  struct SleepRecord {
    SimTime At;  // when the sleep began
    std::uint32_t Milliseconds;
  };
  // Every Sleep, unless told not to keep them: a replay, whose ticks may
  // wait at every look for days of virtual time, keeps none.
  const std::vector<SleepRecord>& Sleeps() const { return sleeps_; }
  void ClearSleeps() { sleeps_.clear(); }
  void KeepSleeps(bool keep) {
    keep_sleeps_ = keep;
    if (!keep) sleeps_.clear();
  }

  // Where each enabled timer stands against the clock: what decides, with
  // the handlers, when the timers fire from now on.
  struct TimerPhase {
    int Id = 0;
    std::uint32_t Interval = 0;
    SimTime DueIn = 0;  // its next firing, from now (negative when late)
    int Order = 0;      // its place among the timers due at the same time
    friend bool operator==(const TimerPhase&, const TimerPhase&) = default;
  };
  // By timer id.
  std::vector<TimerPhase> TimerPhases() const;
  // When the next scheduled event falls due; the largest time when none is.
  SimTime NextScheduledTime() const;
  // Moves the clock and every timer by `shift`, as if each timer `id` had
  // fired `fires[id]` more times on the way and the ticks had changed
  // nothing: what a caller does that has seen the same stretch of ticks
  // repeat (the same state, the same phases) and knows that no scheduled
  // event falls due before the end of the shifted stretch. Nothing is run;
  // scheduled events stay where they are.
  void SkipAhead(SimTime shift, const std::map<int, int>& fires);

  // Runs until Quit, the run end time, or until nothing can happen any more
  // (no timer, no event).
  int Run();
  // Run() ends at this time even without Quit (default: never).
  void SetRunEndTime(SimTime time) { run_end_ = time; }
  // Ends the running loop; a modal loop passes it on to the loop outside.
  // With no loop running, the next loop ends at once.
  void Quit();
  bool QuitRequested() const { return quit_; }
  int QuitCount() const { return quit_count_; }

  // A modal dialog's own loop: timers and events go on until `done` says
  // so, a Quit (left for the loop outside, as Windows re-posts it), or the
  // modal timeout, after which the clock stands at the time it gave up.
  enum class ModalLoopEnd { kDone, kQuit, kTimedOut };
  ModalLoopEnd RunModal(const std::function<bool()>& done);
  void SetModalTimeout(SimTime timeout) { modal_timeout_ = timeout; }

  // Runs `handler` as the loops run an event's handler. Whenever no handler
  // runs (before each step of a loop, when a loop ends and when the outer
  // handler returns), the clock calls what SetBetweenHandlers gave it: the
  // desktop shows there what the program presented meanwhile.
  void Dispatch(const std::function<void()>& handler);
  bool HandlerRunning() const { return dispatch_depth_ != 0; }
  void SetBetweenHandlers(std::function<void()> between) { between_ = std::move(between); }

 private:
  struct TimerState {
    std::uint32_t Interval = 0;
    SimTime Due = 0;
    std::uint64_t Sequence = 0;
  };
  struct Scheduled {
    SimTime Due = 0;
    std::uint64_t Sequence = 0;
    std::function<void()> Callback;
  };

  // One step of a loop: runs the next due event if it is due by `limit`.
  // False when nothing is due by then.
  bool DispatchNext(SimTime limit);
  void Between() {
    if (between_) between_();
  }
  bool NothingPending() const { return timers_.empty() && scheduled_.empty(); }

  SimTime now_ = 0;
  std::uint64_t next_sequence_ = 1;
  std::map<int, TimerState> timers_;
  std::map<int, int> timer_fires_;
  std::map<int, Scheduled> scheduled_;
  // The scheduled events in the order they fall due (time, then sequence):
  // the next one is found without a walk over all of them, which a replay
  // of a long recording, one event per index line, would make quadratic.
  std::set<std::tuple<SimTime, std::uint64_t, int>> scheduled_order_;
  int next_scheduled_id_ = 1;
  std::vector<SleepRecord> sleeps_;
  bool keep_sleeps_ = true;
  int dispatch_depth_ = 0;
  bool quit_ = false;
  int quit_count_ = 0;
  SimTime run_end_ = -1;
  SimTime modal_timeout_ = kDefaultModalTimeout;
  PlatformClient* client_ = nullptr;
  std::function<void()> between_;
};

}  // namespace qv

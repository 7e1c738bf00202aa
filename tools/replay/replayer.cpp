#include "tools/replay/replayer.h"

#include <cstdio>
#include <map>
#include <memory>

#include "app/main_form.h"
#include "platform/sim_desktop.h"
#include "recognition/ranks.h"
#include "replay/form_columns.h"
#include "replay/text_join.h"

namespace qv::replay {

namespace {

// Where no picture has come yet a window shows this: no card edge, no ink.
constexpr Colour kUnseenBackground = MakeColour(0, 0, 0);

// A recorded window on the simulated desktop: the pictures it has shown,
// painted in the order they came, a newer picture of the same place
// replacing the older one. Only what was recorded is kept, so even a huge
// window costs no more memory than its pictures.
struct SceneWindow {
  WindowHandle Handle = kNoWindow;
  struct Placed {
    Rect Area;
    PixelImage Pixels;
  };
  std::vector<Placed> Pictures;

  void Paint(const Rect& area, PixelImage& out) const {
    for (const Placed& p : Pictures) {
      if (p.Area.Right <= area.Left || p.Area.Left >= area.Right || p.Area.Bottom <= area.Top ||
          p.Area.Top >= area.Bottom) {
        continue;
      }
      Blit(p.Pixels, out, p.Area.Left - area.Left, p.Area.Top - area.Top);
    }
  }

  void Show(PixelImage pixels, int x, int y) {
    const Rect area{x, y, x + pixels.Width(), y + pixels.Height()};
    for (auto it = Pictures.begin(); it != Pictures.end(); ++it) {
      if (it->Area == area) {
        Pictures.erase(it);
        break;
      }
    }
    Pictures.push_back({area, std::move(pixels)});
  }
};

// The recorded screen, brought up to date line by line on the desktop's
// clock.
class Scene {
 public:
  Scene(SimDesktop& desktop, const Recording& recording, ReplayResult& result)
      : desktop_(desktop), recording_(recording), result_(result) {}

  void Apply(std::size_t index) {
    const IndexLine& line = recording_.Lines[index];
    switch (line.Kind) {
      case LineKind::kScreen:
        desktop_.SetScreenSize(line.Width, line.Height);
        break;
      case LineKind::kWindow:
        PlaceWindow(line);
        break;
      case LineKind::kNone:
        for (auto& [id, window] : windows_)
          desktop_.SetWindowVisible(window->Handle, false);
        break;
      case LineKind::kGone:
        if (const auto it = windows_.find(line.Window); it != windows_.end()) {
          desktop_.DestroyWindow(it->second->Handle);
          windows_.erase(it);
        }
        break;
      case LineKind::kPicture:
        ShowPicture(index);
        break;
      case LineKind::kShown:
      case LineKind::kStop:
      case LineKind::kEnd:
        break;
    }
  }

 private:
  void PlaceWindow(const IndexLine& line) {
    auto& window = windows_[line.Window];
    if (!window) {
      window = std::make_unique<SceneWindow>();
      window->Handle = desktop_.AddWindow(line.Bounds, kUnseenBackground);
      SceneWindow* self = window.get();
      desktop_.SetWindowPainter(
          window->Handle, [self](const Rect& area, PixelImage& out) { self->Paint(area, out); });
      return;
    }
    // A window of a new size is drawn anew by its program: what it showed
    // before has no place in it any more.
    Rect old;
    desktop_.GetWindowRect(window->Handle, old);
    if (old.Right - old.Left != line.Bounds.Right - line.Bounds.Left ||
        old.Bottom - old.Top != line.Bounds.Bottom - line.Bounds.Top) {
      window->Pictures.clear();
    }
    desktop_.SetWindowRect(window->Handle, line.Bounds);
    desktop_.SetWindowVisible(window->Handle, true);
    desktop_.RaiseWindow(window->Handle);
  }

  void ShowPicture(std::size_t index) {
    const IndexLine& line = recording_.Lines[index];
    const auto it = windows_.find(line.Window);
    if (it == windows_.end()) return;  // the reader lets no such line through
    PixelImage pixels;
    ReadError error;
    if (!LoadPicture(recording_, index, pixels, error)) {
      if (!result_.Error) result_.Error = error;
      desktop_.Quit();
      return;
    }
    it->second->Show(std::move(pixels), line.X, line.Y);
    ++result_.Pictures;
  }

  SimDesktop& desktop_;
  const Recording& recording_;
  ReplayResult& result_;
  std::map<int, std::unique_ptr<SceneWindow>> windows_;
};

// Stands between the desktop and the form: each tick runs as it would, and
// a tick that changed the columns becomes an event of the trace.
class TickObserver : public PlatformClient {
 public:
  TickObserver(TForm1& form, SimDesktop& desktop, ReplayResult& result)
      : form_(form), desktop_(desktop), result_(result) {}

  void OnTimer(int timer_id) override {
    const std::int64_t at = desktop_.Now();
    const Columns before = ReadColumns(form_.Display);
    const bool hand_read = form_.Tracker.CurrentRound().HandRead;
    const bool landlord_done = form_.Tracker.CurrentRound().LandlordCardsDone;
    form_.OnTimer(timer_id);
    const Columns after = ReadColumns(form_.Display);
    if (after == before) return;
    result_.States.push_back(after);

    if (timer_id == kTimer2Id) {
      const std::vector<int> left = Gained(before.Left, after.Left);
      const std::vector<int> right = Gained(before.Right, after.Right);
      if (!left.empty()) Add(at, Cause::kLeftPlay, left, after);
      if (!right.empty()) Add(at, Cause::kRightPlay, right, after);
      if (left.empty() && right.empty()) {
        Add(at, Cause::kOther, Gained(after.Unseen, before.Unseen), after);
      }
      return;
    }
    Cause why = Cause::kOther;
    if (after == FreshColumns()) {
      why = Cause::kNewRound;
    } else if (!hand_read && form_.Tracker.CurrentRound().HandRead) {
      why = Cause::kDealtHand;
    } else if (!landlord_done && form_.Tracker.CurrentRound().LandlordCardsDone) {
      why = Cause::kLandlordCards;
    }
    Add(at, why, why == Cause::kNewRound ? std::vector<int>{} : Gained(after.Unseen, before.Unseen),
        after);
  }
  void OnMainWindowClick(int x, int y) override { form_.OnMainWindowClick(x, y); }
  void OnMainWindowClose() override { form_.OnMainWindowClose(); }

 private:
  // The ranks whose count grew from `from` to `to`, once per card.
  static std::vector<int> Gained(const std::array<int, 15>& from, const std::array<int, 15>& to) {
    std::vector<int> ranks;
    for (const int rank : kDisplayRowCards) {
      for (int n = from[rank - 1]; n < to[rank - 1]; ++n)
        ranks.push_back(rank);
    }
    return ranks;
  }

  void Add(std::int64_t at, Cause why, std::vector<int> cards, const Columns& after) {
    result_.Events.push_back(TraceEvent{at, why, std::move(cards), after});
  }

  TForm1& form_;
  SimDesktop& desktop_;
  ReplayResult& result_;
};

void CompareWithRecorded(ReplayResult& result) {
  const auto& live = result.RecordedStates;
  const auto& replayed = result.States;
  if (live.empty()) return;
  const std::size_t common = std::min(live.size(), replayed.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (live[i] == replayed[i]) continue;
    result.RecordedMatches = false;
    result.RecordedMismatch =
        Join("change ", i, " differs (the live counter's at ", result.RecordedTimes[i], " ms)");
    return;
  }
  if (live.size() != replayed.size()) {
    result.RecordedMatches = false;
    result.RecordedMismatch = Join("the live counter showed ", live.size() - 1,
                                   " changes, the replay ", replayed.size() - 1);
  }
}

}  // namespace

const char* CauseName(Cause cause) {
  switch (cause) {
    case Cause::kDealtHand:
      return "dealt hand";
    case Cause::kLandlordCards:
      return "landlord's cards";
    case Cause::kLeftPlay:
      return "left play";
    case Cause::kRightPlay:
      return "right play";
    case Cause::kNewRound:
      return "new round";
    case Cause::kOther:
      return "other";
  }
  return "other";
}

std::string CardsText(const std::vector<int>& ranks) {
  std::string text;
  for (const int rank : ranks) {
    if (!text.empty()) text += ' ';
    text += CardName(rank);
  }
  return text;
}

std::string TraceText(const std::vector<TraceEvent>& events) {
  std::string text;
  for (const TraceEvent& e : events) {
    char head[64];
    std::snprintf(head, sizeof head, "%9.3f s  %-16s ", static_cast<double>(e.Time) / 1000.0,
                  CauseName(e.Why));
    std::string line = head + CardsText(e.Cards);
    while (!line.empty() && line.back() == ' ')
      line.pop_back();
    text += line + "\n";
  }
  return text;
}

std::string ColumnsText(const Columns& columns) {
  std::string text = "rank  left unseen right\n";
  for (const int rank : kDisplayRowCards) {
    const int k = rank - 1;
    char line[64];
    std::snprintf(line, sizeof line, "%-4s %5d %6d %5d\n", CardName(rank), columns.Left[k],
                  columns.Unseen[k], columns.Right[k]);
    text += line;
  }
  return text;
}

ReplayResult Replay(const Recording& recording) {
  ReplayResult result;
  SimDesktop desktop(recording.ScreenWidth, recording.ScreenHeight);
  Scene scene(desktop, recording, result);

  // Every line is scheduled before the form starts its timers: a picture
  // recorded at the time of a tick is on the screen when that tick looks,
  // as it was in the recorded run.
  for (std::size_t i = 0; i < recording.Lines.size(); ++i) {
    const IndexLine& line = recording.Lines[i];
    if (line.Kind == LineKind::kShown) {
      result.RecordedStates.push_back(line.Shown);
      result.RecordedTimes.push_back(line.Time);
      continue;
    }
    desktop.ScheduleAt(line.Time, [&scene, i] { scene.Apply(i); });
  }

  TForm1 form(desktop);
  form.Create();
  TickObserver observer(form, desktop, result);
  desktop.SetClient(&observer);
  result.States.push_back(ReadColumns(form.Display));

  // A run that ended on its own ends here; one that was cut off gets a
  // second for the ticks to take in its last pictures.
  result.EndTime = recording.Ended ? recording.EndTime : recording.EndTime + 1000;
  desktop.RunUntil(result.EndTime);
  result.Final = ReadColumns(form.Display);
  CompareWithRecorded(result);
  return result;
}

}  // namespace qv::replay

#include "replay/player.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "app/lock_hint.h"
#include "app/main_form.h"
#include "platform/sim_desktop.h"
#include "recognition/ranks.h"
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

std::int32_t& UnreadOf(UnreadCards& unread, RunKind kind) {
  switch (kind) {
    case RunKind::kDealtHand:
      return unread.Dealt;
    case RunKind::kLandlordCards:
      return unread.Landlord;
    case RunKind::kLeftPlay:
      return unread.Left;
    case RunKind::kRightPlay:
      return unread.Right;
  }
  return unread.Dealt;
}

Cause CauseOf(RunKind kind) {
  switch (kind) {
    case RunKind::kDealtHand:
      return Cause::kDealtHand;
    case RunKind::kLandlordCards:
      return Cause::kLandlordCards;
    case RunKind::kLeftPlay:
      return Cause::kLeftPlay;
    case RunKind::kRightPlay:
      return Cause::kRightPlay;
  }
  return Cause::kOther;
}

// Stands between the desktop and the form: each tick runs as it would, and
// a tick that changed the columns becomes an event of the trace.
class TickObserver : public PlatformClient {
 public:
  TickObserver(TForm1& form, SimDesktop& desktop, ReplayResult& result)
      : form_(form), desktop_(desktop), result_(result) {}

  void OnTimer(int timer_id) override {
    const std::int64_t at = desktop_.Now();
    const TallyColumns before = form_.Display.Shown();
    const bool hand_read = form_.Tracker.CurrentRound().HandRead;
    const bool landlord_done = form_.Tracker.CurrentRound().LandlordCardsDone;
    form_.OnTimer(timer_id);
    const TallyColumns after = form_.Display.Shown();
    const std::vector<UnreadCard>& unread = form_.Tracker.UnreadThisTick();
    for (const UnreadCard& card : unread)
      ++UnreadOf(result_.Unread, card.Where);
    if (after == before && unread.empty()) return;
    if (after != before) result_.States.push_back(after);
    const std::size_t first_event = result_.Events.size();

    if (timer_id == kTimer2Id) {
      const std::vector<int> left = Gained(before.Left, after.Left);
      const std::vector<int> right = Gained(before.Right, after.Right);
      const auto unread_on = [&unread](RunKind kind) {
        return std::any_of(unread.begin(), unread.end(),
                           [kind](const UnreadCard& c) { return c.Where == kind; });
      };
      if (!left.empty() || unread_on(RunKind::kLeftPlay)) Add(at, Cause::kLeftPlay, left, after);
      if (!right.empty() || unread_on(RunKind::kRightPlay)) {
        Add(at, Cause::kRightPlay, right, after);
      }
      if (result_.Events.size() == first_event) {
        Add(at, Cause::kOther, Gained(after.Unseen, before.Unseen), after);
      }
    } else {
      Cause why = Cause::kOther;
      std::vector<int> cards = Gained(after.Unseen, before.Unseen);
      if (after == FreshTallyColumns() && !form_.Tracker.CurrentRound().HandRead) {
        why = Cause::kNewRound;
        cards.clear();
      } else if (!hand_read && form_.Tracker.CurrentRound().HandRead) {
        // A dealt hand is counted onto fresh columns: after a round whose
        // window has gone, it clears them in the same tick.
        why = Cause::kDealtHand;
        cards = Gained(after.Unseen, FreshTallyColumns().Unseen);
      } else if (!landlord_done && form_.Tracker.CurrentRound().LandlordCardsDone) {
        why = Cause::kLandlordCards;
      }
      Add(at, why, std::move(cards), after);
    }
    // The tick's unread cards go with the event of their run; the hint is
    // the padlock's once the tick is over.
    const std::string hint = Utf8(LockHintText(form_.Tracker.LastSight()));
    for (std::size_t i = first_event; i < result_.Events.size(); ++i) {
      TraceEvent& event = result_.Events[i];
      event.Hint = hint;
      for (const UnreadCard& card : unread) {
        if (CauseOf(card.Where) == event.Why) event.Unread.push_back(card);
      }
    }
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

  void Add(std::int64_t at, Cause why, std::vector<int> cards, const TallyColumns& after) {
    TraceEvent event;
    event.Time = at;
    event.Why = why;
    event.Cards = std::move(cards);
    event.After = after;
    result_.Events.push_back(std::move(event));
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
    for (const UnreadCard& card : e.Unread) {
      char unread[128];
      std::snprintf(unread, sizeof unread,
                    "%30s unread: card %d from the left, best template %s at %d\n", "",
                    card.Card + 1, CardName(card.BestRank), card.BestScore);
      text += unread;
    }
  }
  return text;
}

std::string Utf8(const std::wstring& text) {
  std::string out;
  for (const wchar_t wide : text) {
    const auto c = static_cast<std::uint32_t>(wide);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // The hints' characters all lie in the basic plane.
      out += static_cast<char>(0xE0 | ((c >> 12) & 0x0F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string ColumnsText(const TallyColumns& columns) {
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
  result.States.push_back(form.Display.Shown());

  // A run that ended on its own ends here; one that was cut off gets a
  // second for the ticks to take in its last pictures.
  result.EndTime = recording.Ended ? recording.EndTime : recording.EndTime + 1000;
  desktop.RunUntil(result.EndTime);
  result.Final = form.Display.Shown();
  CompareWithRecorded(result);
  return result;
}

}  // namespace qv::replay

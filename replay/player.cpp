#include "replay/player.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "app/lock_hint.h"
#include "app/main_form.h"
#include "platform/sim_desktop.h"
#include "recognition/ranks.h"
#include "replay/text_join.h"
#include "resources/input_file.h"

namespace qv::replay {

namespace {

// Where no picture has come yet a window shows this: no card edge, no ink.
constexpr Colour kUnseenBackground = MakeColour(0, 0, 0);

std::size_t PictureBytes(std::int64_t width, std::int64_t height) {
  return static_cast<std::size_t>(width * height * PixelImage::kBytesPerPixel);
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

// The decoded pictures: each file decoded once however often the index
// lists it, kept from its first listing to its last, and after that only
// while a window still shows it. What they hold together is counted against
// kMaxHeldPictureBytes.
class PictureStore {
 public:
  explicit PictureStore(const Recording& recording) : recording_(recording) {
    for (std::size_t i = 0; i < recording.Lines.size(); ++i) {
      const IndexLine& line = recording.Lines[i].Line;
      if (line.Kind == LineKind::kPicture) last_use_[line.File] = i;
    }
  }
  PictureStore(const PictureStore&) = delete;
  PictureStore& operator=(const PictureStore&) = delete;

  // The picture of line `index`; null with `error` set when it cannot be
  // decoded or would take the pictures held past their limit.
  std::shared_ptr<const PixelImage> Take(std::size_t index, ReadError& error) {
    const RecordedLine& recorded = recording_.Lines[index];
    const IndexLine& line = recorded.Line;
    std::shared_ptr<const PixelImage> picture;
    if (const auto it = held_.find(line.File); it != held_.end()) {
      picture = it->second;
    } else {
      const std::size_t bytes = PictureBytes(recorded.PictureWidth, recorded.PictureHeight);
      if (*held_bytes_ + bytes > kMaxHeldPictureBytes) {
        error =
            ReadError{PathText(IndexPath(recording_.Folder)), recorded.Number,
                      Join("picture ", line.File, ": the pictures still to be shown would take ",
                           (*held_bytes_ + bytes) / 1'000'000, " MB decoded, more than the ",
                           kMaxHeldPictureBytes / 1'000'000,
                           " MB a replay holds (no recording comes near it)")};
        return nullptr;
      }
      PixelImage pixels;
      if (!LoadPicture(recording_, index, pixels, error)) return nullptr;
      *held_bytes_ += bytes;
      // The count outlives the store: a window may give its pictures back
      // after the store is gone.
      picture = std::shared_ptr<const PixelImage>(
          new PixelImage(std::move(pixels)), [count = held_bytes_, bytes](const PixelImage* p) {
            *count -= bytes;
            delete p;
          });
      held_.emplace(line.File, picture);
    }
    if (last_use_[line.File] == index) held_.erase(line.File);
    return picture;
  }

 private:
  const Recording& recording_;
  std::map<std::string, std::size_t> last_use_;
  std::map<std::string, std::shared_ptr<const PixelImage>> held_;
  std::shared_ptr<std::size_t> held_bytes_ = std::make_shared<std::size_t>(0);
};

// The windows' pixels as the looks read them, in tiles of kTileSide pixels
// a side, shared by all windows and held to kWindowPixelCacheBytes.
constexpr int kTileSide = 128;
// What a tile costs besides its pixels (its place in the map).
constexpr std::size_t kTileOverhead = 96;

struct TileCache {
  std::size_t Bytes = 0;
  std::uint64_t Reads = 0;  // one more at each paint: when each tile was last read
};

// A recorded window on the simulated desktop: the pictures shown on it, in
// the order they came, and the pixels that they make. A picture that a
// newer one covers wholly is dropped, so the list is what the window shows:
// each pixel is that of the newest picture over it, black where none is.
// The pixels are worked out only where a look reads them, tile by tile, and
// each tile takes in only the pictures that came since it was last read: a
// window's pictures cost the area that is read, however many there are.
class SceneWindow {
 public:
  explicit SceneWindow(TileCache& cache) : cache_(cache) {}
  ~SceneWindow() { Clear(); }
  SceneWindow(const SceneWindow&) = delete;
  SceneWindow& operator=(const SceneWindow&) = delete;

  WindowHandle Handle = kNoWindow;

  void Show(std::shared_ptr<const PixelImage> pixels, int x, int y) {
    const Rect area{x, y, x + pixels->Width(), y + pixels->Height()};
    // Only the newest pictures are looked at: those of a recording, each
    // strip and part covered by the next copy of its strip, are a handful.
    // One left uncovered only costs its memory and a tile's walk past it.
    std::size_t looked_at = 0;
    for (auto p = placed_.rbegin(); p != placed_.rend() && looked_at < kMostCoverChecks; ++p) {
      if (!p->Pixels) continue;
      ++looked_at;
      if (Inside(p->Area, area)) {
        p->Pixels.reset();
        ++dropped_;
      }
    }
    if (dropped_ > placed_.size() / 2) {
      std::erase_if(placed_, [](const Placed& p) { return !p.Pixels; });
      dropped_ = 0;
    }
    placed_.push_back({++last_sequence_, area, std::move(pixels)});
  }

  // The window drawn anew at another size: nothing it showed stays.
  void Clear() {
    placed_.clear();
    dropped_ = 0;
    for (const auto& [key, tile] : tiles_)
      cache_.Bytes -= TileBytes(tile);
    tiles_.clear();
  }

  // The pixels of `area` onto `canvas` at (x, y).
  void Paint(const Rect& area, PixelImage& canvas, int x, int y) {
    if (placed_.empty() && tiles_.empty()) {
      canvas.FillRect(x, y, x + area.Right - area.Left, y + area.Bottom - area.Top,
                      kUnseenBackground);
      return;
    }
    constexpr std::size_t kPixel = PixelImage::kBytesPerPixel;
    const std::size_t canvas_stride = static_cast<std::size_t>(canvas.Width()) * kPixel;
    const std::size_t tile_stride = std::size_t{kTileSide} * kPixel;
    const int first_column = area.Left / kTileSide;
    const int first_row = area.Top / kTileSide;
    for (int row = first_row; row * kTileSide < area.Bottom; ++row) {
      for (int column = first_column; column * kTileSide < area.Right; ++column) {
        const Tile& tile = Bring(column, row);
        const Rect place = TileRect(column, row);
        const int left = std::max(place.Left, area.Left);
        const int right = std::min(place.Right, area.Right);
        const int top = std::max(place.Top, area.Top);
        const int bottom = std::min(place.Bottom, area.Bottom);
        const int to_x = x + left - area.Left;
        const int to_y = y + top - area.Top;
        if (tile.Pixels.Empty()) {
          canvas.FillRect(to_x, to_y, to_x + right - left, to_y + bottom - top, kUnseenBackground);
          continue;
        }
        const std::size_t bytes = static_cast<std::size_t>(right - left) * kPixel;
        std::uint8_t* to = canvas.Bytes().data() + static_cast<std::size_t>(to_y) * canvas_stride +
                           static_cast<std::size_t>(to_x) * kPixel;
        const std::uint8_t* from = tile.Pixels.Bytes().data() +
                                   static_cast<std::size_t>(top - place.Top) * tile_stride +
                                   static_cast<std::size_t>(left - place.Left) * kPixel;
        for (int y_at = top; y_at < bottom; ++y_at, to += canvas_stride, from += tile_stride)
          std::memcpy(to, from, bytes);
      }
    }
  }

  // Drops the tiles not read since read number `since`.
  void DropTilesBefore(std::uint64_t since) {
    for (auto it = tiles_.begin(); it != tiles_.end();) {
      if (it->second.LastRead >= since) {
        ++it;
        continue;
      }
      cache_.Bytes -= TileBytes(it->second);
      it = tiles_.erase(it);
    }
  }

 private:
  static constexpr std::size_t kMostCoverChecks = 64;

  struct Placed {
    std::uint64_t Sequence = 0;
    Rect Area;
    std::shared_ptr<const PixelImage> Pixels;  // null once covered
  };
  struct Tile {
    PixelImage Pixels;          // empty while no picture reaches it: black
    std::uint64_t Applied = 0;  // the last picture taken in
    std::uint64_t LastRead = 0;
  };

  static Rect TileRect(int column, int row) {
    return Rect{column * kTileSide, row * kTileSide, (column + 1) * kTileSide,
                (row + 1) * kTileSide};
  }
  static std::size_t TileBytes(const Tile& tile) {
    return kTileOverhead + tile.Pixels.Bytes().size();
  }

  // The tile at `column`, `row`, with every picture that came since it was
  // last brought up to date.
  const Tile& Bring(int column, int row) {
    const auto [it, made] = tiles_.try_emplace({column, row});
    Tile& tile = it->second;
    if (made) cache_.Bytes += kTileOverhead;
    tile.LastRead = cache_.Reads;
    if (tile.Applied == last_sequence_) return tile;
    const Rect place = TileRect(column, row);
    auto p = std::upper_bound(placed_.begin(), placed_.end(), tile.Applied,
                              [](std::uint64_t s, const Placed& q) { return s < q.Sequence; });
    for (; p != placed_.end(); ++p) {
      if (!p->Pixels || !Overlap(p->Area, place)) continue;
      if (tile.Pixels.Empty()) {
        tile.Pixels.SetSize(kTileSide, kTileSide, kUnseenBackground);
        cache_.Bytes += tile.Pixels.Bytes().size();
      }
      Blit(*p->Pixels, tile.Pixels, p->Area.Left - place.Left, p->Area.Top - place.Top);
    }
    tile.Applied = last_sequence_;
    return tile;
  }

  TileCache& cache_;
  std::vector<Placed> placed_;  // in the order shown
  std::size_t dropped_ = 0;     // entries of placed_ covered since
  std::uint64_t last_sequence_ = 0;
  std::map<std::pair<int, int>, Tile> tiles_;
};

// The recorded screen, brought up to date line by line on the desktop's
// clock.
class Scene {
 public:
  // `clock` is stopped when a picture cannot be read.
  Scene(SimScreen& screen, SimClock& clock, const Recording& recording, ReplayResult& result)
      : screen_(screen),
        clock_(clock),
        recording_(recording),
        result_(result),
        pictures_(recording) {}

  void Apply(std::size_t index) {
    const IndexLine& line = recording_.Lines[index].Line;
    switch (line.Kind) {
      case LineKind::kScreen:
        screen_.SetScreenSize(line.Width, line.Height);
        break;
      case LineKind::kWindow:
        PlaceWindow(line);
        break;
      case LineKind::kNone:
        for (auto& [id, window] : windows_)
          screen_.SetWindowVisible(window->Handle, false);
        break;
      case LineKind::kGone:
        if (const auto it = windows_.find(line.Window); it != windows_.end()) {
          screen_.DestroyWindow(it->second->Handle);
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
      window = std::make_unique<SceneWindow>(tiles_);
      window->Handle = screen_.AddWindow(line.Bounds, kUnseenBackground);
      SceneWindow* self = window.get();
      screen_.SetWindowCanvasPainter(
          window->Handle, [this, self](const Rect& area, PixelImage& canvas, int x, int y) {
            ++tiles_.Reads;
            self->Paint(area, canvas, x, y);
            if (tiles_.Bytes > kWindowPixelCacheBytes) DropUnread();
          });
      return;
    }
    // A window of a new size is drawn anew by its program: what it showed
    // before has no place in it any more.
    Rect old;
    screen_.GetWindowRect(window->Handle, old);
    if (old.Right - old.Left != line.Bounds.Right - line.Bounds.Left ||
        old.Bottom - old.Top != line.Bounds.Bottom - line.Bounds.Top) {
      window->Clear();
    }
    screen_.SetWindowRect(window->Handle, line.Bounds);
    screen_.SetWindowVisible(window->Handle, true);
    screen_.RaiseWindow(window->Handle);
  }

  // Past the cache's limit: every tile but those of the paint just made.
  void DropUnread() {
    for (auto& [id, window] : windows_)
      window->DropTilesBefore(tiles_.Reads);
  }

  void ShowPicture(std::size_t index) {
    const IndexLine& line = recording_.Lines[index].Line;
    const auto it = windows_.find(line.Window);
    if (it == windows_.end()) return;  // the reader lets no such line through
    ReadError error;
    std::shared_ptr<const PixelImage> pixels = pictures_.Take(index, error);
    if (!pixels) {
      if (!result_.Error) result_.Error = error;
      clock_.Quit();
      return;
    }
    it->second->Show(std::move(pixels), line.X, line.Y);
    ++result_.Pictures;
  }

  SimScreen& screen_;
  SimClock& clock_;
  const Recording& recording_;
  ReplayResult& result_;
  PictureStore pictures_;
  TileCache tiles_;
  std::map<int, std::unique_ptr<SceneWindow>> windows_;
};

// What the ticks read and decide besides the screen: the round, what the
// fast tick saw, the window's rectangle and the columns. The rest of the
// tracker is either output (the slots, the glyphs cut into them) or never
// read (the strips' pixels outside the parts a look copies, how much more
// than its part a look copied). The form's hint, mark and rendering follow
// from these, and a tick that changes them presents or hands over a hint,
// which the desktop counts.
struct TickState {
  Round TrackerRound;
  Sight LastSight;
  Rect GameRect;
  TallyColumns Shown;
  int Presents = 0;
  int HintUpdates = 0;
  friend bool operator==(const TickState&, const TickState&) = default;
};

TickState StateOf(const TForm1& form, const SimScreen& screen) {
  return TickState{form.Tracker.CurrentRound(), form.LastSight(),      form.Tracker.GameRect(),
                   form.Display.Shown(),        screen.PresentCount(), screen.HintUpdates()};
}

// The idle skip. After each tick that made no event (the columns as they
// were, no card unread), the tick state and the timers' phases are noted;
// when both come back to what was noted since the last event or line
// applied, the stretch between the two notes is a round of ticks that the
// unchanged screen repeats exactly from here on: every tick starts from the
// state the same tick started from a round before, over the same screen,
// and a tick reads nothing else (no clock, no counter of its own). The
// state may go round within the stretch (a new-round check that fires at
// every other look, say); a tick that waits belongs to the round like any
// other, its wait part of the phases. So the clock jumps by as many whole
// rounds as end before the next line is due and before the replay's end.
class IdleSkip {
 public:
  IdleSkip(SimClock& clock, std::int64_t end_time, ReplayResult& result)
      : clock_(clock), end_time_(end_time), result_(result) {}

  // After a tick: `state` the tick state it left, `eventless` when it made
  // no event.
  void AfterTick(bool eventless, const TickState& state) {
    if (!eventless || clock_.PendingScheduled() != pending_) {
      marks_.clear();
      pending_ = clock_.PendingScheduled();
      if (!eventless) return;
    }
    Mark mark{state, clock_.TimerPhases(), clock_.Now(), {}};
    for (const SimClock::TimerPhase& phase : mark.Phases)
      mark.Fires[phase.Id] = clock_.TimerFires(phase.Id);
    for (const Mark& earlier : marks_) {
      if (earlier.Phases != mark.Phases || !(earlier.State == mark.State)) continue;
      Jump(earlier, mark);
      marks_.clear();
      return;
    }
    if (marks_.size() == kMostMarks) marks_.erase(marks_.begin());
    marks_.push_back(std::move(mark));
  }

 private:
  // Enough for any round of the two timers with their waits.
  static constexpr std::size_t kMostMarks = 64;

  struct Mark {
    TickState State;
    std::vector<SimClock::TimerPhase> Phases;
    std::int64_t Time = 0;
    std::map<int, int> Fires;
  };

  void Jump(const Mark& from, const Mark& to) {
    const std::int64_t period = to.Time - from.Time;
    if (period <= 0) return;
    // The round's ticks fire at or before its end, and a timer due at the
    // same time as a line gives way to the line: the shifted rounds must
    // end before the next line and no later than the end.
    const std::int64_t last = std::min(clock_.NextScheduledTime() - 1, end_time_);
    if (last < to.Time) return;
    const std::int64_t rounds = (last - to.Time) / period;
    if (rounds < 1) return;
    std::map<int, int> fires;
    for (const auto& [id, n] : to.Fires)
      fires[id] = static_cast<int>((n - from.Fires.at(id)) * rounds);
    clock_.SkipAhead(period * rounds, fires);
    result_.SkippedTime += period * rounds;
  }

  SimClock& clock_;
  std::int64_t end_time_;
  ReplayResult& result_;
  std::size_t pending_ = 0;
  std::vector<Mark> marks_;
};

// Stands between the desktop and the form: each tick runs as it would, and
// its report becomes the trace's events.
class TickObserver : public PlatformClient {
 public:
  TickObserver(TForm1& form, SimDesktop& desktop, ReplayResult& result, IdleSkip* skip)
      : form_(form), desktop_(desktop), result_(result), skip_(skip) {}

  void OnTimer(int timer_id) override {
    const std::int64_t at = desktop_.Clock().Now();
    const TallyColumns before = form_.Display.Shown();
    ++result_.PlayedTicks;
    form_.OnTimer(timer_id);
    const TallyColumns after = form_.Display.Shown();
    const TickReport& report = form_.LastReport();
    const std::size_t first_event = result_.Events.size();
    if (report.NewRound && after != before) {
      TraceEvent& event = result_.Events.emplace_back();
      event.Time = at;
    }
    for (const RunReport& run : report.Runs) {
      if (!run.Counted) continue;
      result_.Unnamed.Of(run.Where) += static_cast<std::int32_t>(run.Unnamed.size());
      TraceEvent& event = result_.Events.emplace_back();
      event.Time = at;
      event.Where = run.Where;
      event.Cards = NamedCards(run.Recognition.Tally);
      event.Unnamed = run.Unnamed;
    }
    const bool eventless = result_.Events.size() == first_event;
    if (skip_ != nullptr) {
      skip_->AfterTick(eventless && after == before && !desktop_.Clock().QuitRequested(),
                       StateOf(form_, desktop_.Screen()));
    }
    if (after != before) result_.States.push_back(after);
    if (eventless) return;
    // Every event of the tick carries the columns, the counts over a deck
    // and the padlock's hint once the tick is over.
    const PadlockView padlock = form_.Padlock();
    const std::string hint = Utf8(LockHintText(padlock));
    for (std::size_t i = first_event; i < result_.Events.size(); ++i) {
      TraceEvent& event = result_.Events[i];
      event.After = after;
      event.OverCounted = padlock.OverCounted;
      event.Hint = hint;
    }
  }
  void OnMainWindowClick(int x, int y) override { form_.OnMainWindowClick(x, y); }
  void OnMainWindowClose() override { form_.OnMainWindowClose(); }

 private:
  // The named cards of a run's tally, once per card, in the counter's row
  // order.
  static std::vector<int> NamedCards(const TallyCounts& tally) {
    std::vector<int> ranks;
    for (const int rank : kDisplayRowCards) {
      for (int n = 0; n < tally[static_cast<std::size_t>(TallySlotOf(rank))]; ++n)
        ranks.push_back(rank);
    }
    return ranks;
  }

  TForm1& form_;
  SimDesktop& desktop_;
  ReplayResult& result_;
  IdleSkip* skip_;
};

// A recording that was cut off (no end line) holds what the live counter
// showed up to the cut only: the replay, which runs on past its last line,
// may show more after the changes they both show.
void CompareWithRecorded(ReplayResult& result, bool cut_off) {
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
  if (live.size() != replayed.size() && !(cut_off && live.size() < replayed.size())) {
    result.RecordedMatches = false;
    result.RecordedMismatch = Join("the live counter showed ", live.size() - 1,
                                   " changes, the replay ", replayed.size() - 1);
  }
}

// The JSON of the columns and of the cards counted beyond a deck.
std::string JsonColumn(const std::array<int, 15>& column) {
  std::string text = "{";
  for (int i = 0; i < 15; ++i) {
    const int rank = kDisplayRowCards[static_cast<std::size_t>(i)];
    text += Join(i ? ", " : "", "\"", CardName(rank), "\": ", column[rank - 1]);
  }
  return text + "}";
}

std::string JsonColumns(const TallyColumns& c) {
  return Join("{\"left\": ", JsonColumn(c.Left), ", \"unseen\": ", JsonColumn(c.Unseen),
              ", \"right\": ", JsonColumn(c.Right), "}");
}

// A JSON string: quotes, backslashes and control characters escaped; the
// rest, UTF-8 already, as it is.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// [{"rank": "9", "counted": 5}, ...]
std::string JsonOverCounts(const std::vector<OverCount>& over) {
  std::string json = "[";
  for (std::size_t i = 0; i < over.size(); ++i) {
    json += Join(i ? ", " : "", "{\"rank\": \"", CardName(over[i].Card),
                 "\", \"counted\": ", over[i].Counted, "}");
  }
  return json + "]";
}

}  // namespace

const char* EventName(const TraceEvent& event) {
  return event.Where ? RunPlaceName(*event.Where) : "new round";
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
                  EventName(e));
    std::string line = head + CardsText(e.Cards);
    while (!line.empty() && line.back() == ' ')
      line.pop_back();
    text += line + "\n";
    for (const UnnamedCard& card : e.Unnamed) {
      char unnamed[128];
      std::snprintf(unnamed, sizeof unnamed,
                    "%30s unnamed: card %d from the left, best template %s at %d\n", "",
                    card.Card + 1, CardName(card.BestRank), card.BestScore);
      text += unnamed;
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

std::string JsonText(const Recording& recording, const ReplayResult& result) {
  std::string json =
      Join("{\n  \"screen\": [", recording.ScreenWidth, ", ", recording.ScreenHeight,
           "],\n  \"end_ms\": ", result.EndTime, ",\n  \"pictures\": ", result.Pictures,
           ",\n  \"stopped_early\": ", recording.StopReason.empty() ? "false" : "true",
           ",\n  \"columns\": ", JsonColumns(result.Final),
           ",\n  \"overcounted\": ", JsonOverCounts(OverCounts(result.FinalRound.Counted)),
           ",\n  \"unnamed\": {\"dealt\": ", result.Unnamed.Dealt,
           ", \"landlord\": ", result.Unnamed.Landlord, ", \"left\": ", result.Unnamed.Left,
           ", \"right\": ", result.Unnamed.Right, "},\n  \"events\": [");
  for (std::size_t i = 0; i < result.Events.size(); ++i) {
    const TraceEvent& e = result.Events[i];
    json += Join(i ? "," : "", "\n    {\"time_ms\": ", e.Time, ", \"cause\": \"", EventName(e),
                 "\", \"cards\": [");
    for (std::size_t c = 0; c < e.Cards.size(); ++c) {
      json += Join(c ? ", " : "", "\"", CardName(e.Cards[c]), "\"");
    }
    json += "], \"unnamed\": [";
    for (std::size_t c = 0; c < e.Unnamed.size(); ++c) {
      const UnnamedCard& card = e.Unnamed[c];
      json += Join(c ? ", " : "", "{\"card\": ", card.Card + 1, ", \"best\": \"",
                   CardName(card.BestRank), "\", \"score\": ", card.BestScore, "}");
    }
    json += Join("], \"overcounted\": ", JsonOverCounts(e.OverCounted),
                 ",\n     \"columns\": ", JsonColumns(e.After),
                 ",\n     \"hint\": ", JsonString(e.Hint), "}");
  }
  json += Join(result.Events.empty() ? "" : "\n  ", "]");
  if (!result.RecordedStates.empty()) {
    json += Join(",\n  \"recorded\": {\"changes\": ", result.RecordedStates.size() - 1,
                 ", \"same\": ", result.RecordedMatches ? "true" : "false", "}");
  }
  return json + "\n}\n";
}

ReplayResult Replay(const Recording& recording, const ReplayOptions& options) {
  ReplayResult result;
  SimDesktop desktop(recording.ScreenWidth, recording.ScreenHeight);
  // The ticks wait at many looks; nothing here reads those waits back.
  desktop.Clock().KeepSleeps(false);
  Scene scene(desktop.Screen(), desktop.Clock(), recording, result);

  // Every line is scheduled before the form starts its timers: a picture
  // recorded at the time of a tick is on the screen when that tick looks,
  // as it was in the recorded run.
  for (std::size_t i = 0; i < recording.Lines.size(); ++i) {
    const IndexLine& line = recording.Lines[i].Line;
    if (line.Kind == LineKind::kShown) {
      result.RecordedStates.push_back(line.Shown);
      result.RecordedTimes.push_back(line.Time);
      continue;
    }
    desktop.Clock().ScheduleAt(line.Time, [&scene, i] { scene.Apply(i); });
  }

  // A run that ended on its own ends here; one that was cut off gets a
  // second for the ticks to take in its last pictures.
  result.EndTime = recording.Ended ? recording.EndTime : recording.EndTime + 1000;

  TForm1 form(desktop);
  form.Create();
  IdleSkip skip(desktop.Clock(), result.EndTime, result);
  const bool every_tick = !options.SkipIdleTicks || std::getenv("QV_REPLAY_EVERY_TICK") != nullptr;
  TickObserver observer(form, desktop, result, every_tick ? nullptr : &skip);
  desktop.Clock().SetClient(&observer);
  result.States.push_back(form.Display.Shown());

  desktop.Clock().RunUntil(result.EndTime);
  result.Final = form.Display.Shown();
  result.FastTicks = desktop.Clock().TimerFires(kTimer1Id);
  result.SlowTicks = desktop.Clock().TimerFires(kTimer2Id);
  result.FinalRound = form.Tracker.CurrentRound();
  result.FinalSight = form.LastSight();
  CompareWithRecorded(result, !recording.Ended);
  return result;
}

std::optional<std::vector<PixelImage>> ScreenAt(const Recording& recording, std::int64_t time,
                                                const std::vector<Rect>& rects, ReadError& error) {
  ReplayResult result;
  SimDesktop desktop(recording.ScreenWidth, recording.ScreenHeight);
  Scene scene(desktop.Screen(), desktop.Clock(), recording, result);
  for (std::size_t i = 0; i < recording.Lines.size() && recording.Lines[i].Line.Time <= time; ++i) {
    scene.Apply(i);
    if (result.Error) {
      error = *result.Error;
      return std::nullopt;
    }
  }
  std::vector<PixelImage> shots(rects.size());
  for (std::size_t i = 0; i < rects.size(); ++i)
    desktop.Screen().CaptureScreenRect(rects[i], shots[i]);
  return shots;
}

}  // namespace qv::replay

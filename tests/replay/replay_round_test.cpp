// A round of the simulated table played live through the counter with the
// recorder in between, then the folder played back: the replay must show
// the same columns, change by change, as the live counter did. Also: the
// recorder changes nothing the counter does, a recording that stops (size
// limit, a write that fails) leaves the counter counting, and an unchanged
// screen adds nothing to the folder, and each copy goes in under what it is
// of.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "capture/strips.h"
#include "platform/sim_desktop.h"
#include "replay/folder_writer.h"
#include "replay/player.h"
#include "replay/recording_platform.h"
#include "replay/replay_folder.h"
#include "resources/png_io.h"
#include "testing/table/simulated_game.h"
#include "tests/test_files.h"

#include <unistd.h>

namespace qv::replay {
namespace {

namespace fs = std::filesystem;
using table::Event;
using table::SimulatedGame;

// A folder not yet made in this test process's own, since a recording
// never goes into a folder that holds anything.
fs::path FreshFolder(const std::string& name) {
  static const test::ProcessFolder folder("qv-replay-");
  const fs::path path = folder.Path() / name;
  fs::remove_all(path);
  return path;
}

// Counts the changes of the live counter's columns after each tick.
class LiveObserver : public PlatformClient {
 public:
  explicit LiveObserver(TForm1& form) : form_(form) { States.push_back(form.Display.Shown()); }
  void OnTimer(int id) override {
    form_.OnTimer(id);
    const TallyColumns now = form_.Display.Shown();
    if (!(now == States.back())) States.push_back(now);
  }
  void OnMainWindowClick(int x, int y) override { form_.OnMainWindowClick(x, y); }
  void OnMainWindowClose() override { form_.OnMainWindowClose(); }
  std::vector<TallyColumns> States;

 private:
  TForm1& form_;
};

struct LiveRun {
  std::vector<TallyColumns> States;
  TallyColumns Final;
  table::Truth Truth;
  int Captures = 0;
};

table::ScriptOptions Options(int rounds, int landlord) {
  table::ScriptOptions options;
  options.Rounds = rounds;
  options.Landlord = landlord;
  return options;
}

// One live run on a 1366 x 768 desktop with the table in the middle; with
// `writer`, through the recorder.
// What a test does to the desktop besides the table's script.
using Stage = std::function<void(SimDesktop&, SimulatedGame&)>;

LiveRun PlayLive(std::uint64_t seed, const table::ScriptOptions& options, FolderWriter* writer,
                 std::int64_t tail_ms = 2000, const Stage& stage = {}) {
  SimDesktop desktop(1366, 768);
  std::unique_ptr<RecordingPlatform> recorder;
  Platform* platform = &desktop;
  if (writer != nullptr) {
    recorder = std::make_unique<RecordingPlatform>(desktop, *writer,
                                                   [&desktop] { return desktop.Clock().Now(); });
    platform = recorder.get();
  }
  TForm1 form(*platform);
  if (recorder) recorder->SetColumnsReader([&form] { return form.Display.Shown(); });
  form.Create();
  LiveObserver observer(form);
  desktop.Clock().SetClient(&observer);
  SimulatedGame game(desktop, 754, 683);
  const std::vector<Event> script = table::MakeScript(seed, options);
  game.Schedule(script, 1000);
  if (stage) stage(desktop, game);
  desktop.Clock().RunUntil(1000 + script.back().Time + tail_ms);
  if (recorder) recorder->Finish();
  return LiveRun{observer.States, form.Display.Shown(), game.Table().Expected(),
                 desktop.Screen().TotalCaptures()};
}

TallyColumns FromTruth(const table::Truth& truth) {
  TallyColumns columns;
  columns.Left = truth.Left;
  columns.Unseen = truth.Unseen;
  columns.Right = truth.Right;
  return columns;
}

Recording ReadBack(const fs::path& folder) {
  ReadError error;
  std::optional<Recording> recording = ReadRecording(folder, error);
  EXPECT_TRUE(recording.has_value()) << error.Describe();
  return recording ? *recording : Recording{};
}

TEST(ReplayRoundTest, ReplayShowsWhatTheLiveCounterShowedChangeByChange) {
  // The landlord at each seat, and two rounds in a row (the new round's
  // reset).
  const struct {
    std::uint64_t Seed;
    int Rounds;
    int Landlord;
  } kCases[] = {{2026, 1, 0}, {31, 1, 2}, {12, 2, 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE("seed " + std::to_string(c.Seed));
    const fs::path folder = FreshFolder("round-" + std::to_string(c.Seed));
    StdFileOutput files;
    FolderWriter writer(files, folder.string());
    const LiveRun live = PlayLive(c.Seed, Options(c.Rounds, c.Landlord), &writer);
    ASSERT_TRUE(writer.Problem().empty()) << writer.Problem();
    EXPECT_EQ(live.Final, FromTruth(live.Truth));

    const Recording recording = ReadBack(folder);
    const ReplayResult replay = Replay(recording);
    ASSERT_FALSE(replay.Error.has_value()) << replay.Error->Describe();
    EXPECT_EQ(replay.States, live.States);
    EXPECT_EQ(replay.Final, live.Final);
    EXPECT_EQ(replay.RecordedStates, live.States);
    EXPECT_TRUE(replay.RecordedMatches) << replay.RecordedMismatch;

    // Every change of the columns comes with an event that leaves them so.
    ASSERT_FALSE(replay.Events.empty());
    EXPECT_EQ(replay.Events.front().Where, RunPlace::kDealtHand);
    EXPECT_EQ(replay.Events.front().Cards.size(), 17u);
    for (std::size_t i = 1; i < replay.States.size(); ++i) {
      EXPECT_TRUE(std::any_of(replay.Events.begin(), replay.Events.end(),
                              [&](const TraceEvent& e) { return e.After == replay.States[i]; }))
          << "change " << i;
    }
  }
}

TEST(ReplayRoundTest, WindowMovedCoveredAndHiddenReplaysAsLive) {
  // The table moves twice, a small window covers the screen centre for a
  // second and goes away, the table hides for a while: every change the
  // recorder must write down for the replay to see what the counter saw.
  const Stage stage = [](SimDesktop& desktop, SimulatedGame& game) {
    const WindowHandle table = game.Window();
    desktop.Clock().ScheduleAt(
        9000, [&desktop, table] { desktop.Screen().MoveWindowBy(table, 40, -20); });
    desktop.Clock().ScheduleAt(16000, [&desktop] {
      const WindowHandle cover =
          desktop.Screen().AddWindow({583, 334, 783, 434}, MakeColour(90, 90, 90));
      desktop.Clock().ScheduleAfter(1000,
                                    [&desktop, cover] { desktop.Screen().DestroyWindow(cover); });
    });
    desktop.Clock().ScheduleAt(
        24000, [&desktop, table] { desktop.Screen().SetWindowVisible(table, false); });
    desktop.Clock().ScheduleAt(25500, [&desktop, table] {
      desktop.Screen().SetWindowVisible(table, true);
      desktop.Screen().MoveWindowBy(table, -30, 10);
    });
  };
  const fs::path folder = FreshFolder("moves");
  StdFileOutput files;
  FolderWriter writer(files, folder.string());
  const LiveRun live = PlayLive(2026, Options(1, 0), &writer, 2000, stage);
  const Recording recording = ReadBack(folder);
  int windows = 0, nones = 0;
  for (const RecordedLine& recorded : recording.Lines) {
    windows += recorded.Line.Kind == LineKind::kWindow;
    nones += recorded.Line.Kind == LineKind::kNone;
  }
  EXPECT_GE(windows, 5);  // first sight, two moves, the cover and back
  EXPECT_EQ(nones, 1);    // while hidden
  const ReplayResult replay = Replay(recording);
  EXPECT_EQ(replay.States, live.States);
  EXPECT_TRUE(replay.RecordedMatches) << replay.RecordedMismatch;
}

TEST(ReplayRoundTest, WindowResizedMidRoundReplaysAsLive) {
  // The table grows between two plays: the strips move inside the window,
  // and the replay forgets the pictures of the old size.
  const Stage stage = [](SimDesktop& desktop, SimulatedGame& game) {
    desktop.Clock().ScheduleAt(21000, [&desktop, &game] {
      game.Table().Resize(820, 720);
      desktop.Screen().ResizeWindow(game.Window(), 820, 720);
    });
  };
  const fs::path folder = FreshFolder("resized");
  StdFileOutput files;
  FolderWriter writer(files, folder.string());
  const LiveRun live = PlayLive(2026, Options(1, 0), &writer, 2000, stage);
  const ReplayResult replay = Replay(ReadBack(folder));
  EXPECT_GT(live.States.size(), 5u);
  EXPECT_EQ(replay.States, live.States);
  EXPECT_TRUE(replay.RecordedMatches) << replay.RecordedMismatch;
}

TEST(ReplayRoundTest, RecorderChangesNothingTheCounterDoes) {
  const table::ScriptOptions options = Options(1, -1);
  const LiveRun plain = PlayLive(99, options, nullptr);
  const fs::path folder = FreshFolder("unchanged");
  StdFileOutput files;
  FolderWriter writer(files, folder.string());
  const LiveRun recorded = PlayLive(99, options, &writer);
  EXPECT_EQ(recorded.States, plain.States);
  EXPECT_EQ(recorded.Captures, plain.Captures);
}

TEST(ReplayRoundTest, OnlyChangedStripsAreSaved) {
  const fs::path folder = FreshFolder("changes");
  StdFileOutput files;
  FolderWriter writer(files, folder.string());
  const LiveRun live = PlayLive(5, Options(1, 0), &writer, 10000);
  // Some 300 captures a round and 10 idle seconds after it (170 more):
  // far fewer pictures, since most looks find the strip as it was.
  EXPECT_GT(live.Captures, 400);
  EXPECT_LT(writer.PicturesWritten(), live.Captures / 3);
  int pngs = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    pngs += entry.path().extension() == ".png";
  EXPECT_EQ(pngs, writer.PicturesWritten());
}

// A copy goes in under what its caller says it is of: a strip as that strip
// of the window it is the strip of, also while another window lies at the
// screen centre; anything else, and a strip of no known window, as a part
// of the window at the centre; nothing of what lies outside that window.
TEST(ReplayRoundTest, ACopyGoesInUnderWhatItIsOf) {
  const Rect table_rect{306, 42, 1060, 725};  // 754 x 683, centred on 1366 x 768
  enum class Copied { kHandStrip, kTableStrip, kBesideTheTable };
  const struct {
    const char* Name;
    bool Covered;  // a small window lies at the screen centre
    Copied Where;
    ScreenCopyOf What;
    const char* File;  // how the picture's file name ends; null for none
  } kCases[] = {
      {"hand strip", false, Copied::kHandStrip, ScreenCopyOf::kHandStrip, "-hand.png"},
      {"table strip", false, Copied::kTableStrip, ScreenCopyOf::kTableStrip, "-table.png"},
      {"table strip, centre covered", true, Copied::kTableStrip, ScreenCopyOf::kTableStrip,
       "-table.png"},
      {"table strip's place, other", false, Copied::kTableStrip, ScreenCopyOf::kOther, "-part.png"},
      {"table strip's place, hand", false, Copied::kTableStrip, ScreenCopyOf::kHandStrip,
       "-part.png"},
      {"beside the table", false, Copied::kBesideTheTable, ScreenCopyOf::kOther, nullptr},
  };
  int n = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Name);
    SimDesktop desktop(1366, 768);
    const WindowHandle table = desktop.Screen().AddWindow(table_rect, MakeColour(20, 120, 40));
    const fs::path folder = FreshFolder("copy-of-" + std::to_string(n++));
    StdFileOutput files;
    FolderWriter writer(files, folder.string());
    RecordingPlatform recorder(desktop, writer, [&desktop] { return desktop.Clock().Now(); });
    // The looks at the centre, as the counter's: the table first, then the
    // cover when there is one.
    Rect rect;
    ASSERT_EQ(recorder.WindowFromPoint(683, 384), table);
    ASSERT_TRUE(recorder.GetWindowRect(table, rect));
    if (c.Covered) {
      const WindowHandle cover = desktop.Screen().AddWindow({633, 334, 733, 434});
      ASSERT_EQ(recorder.WindowFromPoint(683, 384), cover);
      ASSERT_TRUE(recorder.GetWindowRect(cover, rect));
    }
    const Rect copied = c.Where == Copied::kHandStrip    ? HandStripRect(table_rect)
                        : c.Where == Copied::kTableStrip ? TableStripRect(table_rect)
                                                         : Rect{0, 0, 100, 100};
    PixelImage pixels;
    recorder.CaptureScreenRect(copied, pixels, c.What);
    recorder.Finish();

    std::vector<IndexLine> pictures;
    for (const RecordedLine& line : ReadBack(folder).Lines) {
      if (line.Line.Kind == LineKind::kPicture) pictures.push_back(line.Line);
    }
    if (c.File == nullptr) {
      EXPECT_TRUE(pictures.empty());
      continue;
    }
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_TRUE(pictures[0].File.ends_with(c.File)) << pictures[0].File;
    EXPECT_EQ(pictures[0].Window, 1);  // the table's
    EXPECT_EQ(pictures[0].X, copied.Left - table_rect.Left);
    EXPECT_EQ(pictures[0].Y, copied.Top - table_rect.Top);
  }
}

TEST(ReplayRoundTest, SizeLimitStopsTheRecordingNotTheCounter) {
  const fs::path folder = FreshFolder("limit");
  StdFileOutput files;
  FolderWriter writer(files, folder.string(), 50 * 1000);
  const LiveRun live = PlayLive(2026, Options(1, 0), &writer);
  EXPECT_FALSE(writer.Recording());
  EXPECT_EQ(live.Final, FromTruth(live.Truth));
  EXPECT_LE(writer.BytesWritten(), 50u * 1000 + 100);

  const Recording recording = ReadBack(folder);
  EXPECT_EQ(recording.StopReason, "size limit of 50000 bytes reached");
  EXPECT_TRUE(recording.Ended);
  // What was recorded still plays back.
  EXPECT_FALSE(Replay(recording).Error.has_value());
}

// The disk as it fills up: the third picture's file fails, then any write.
class FillingDisk : public StdFileOutput {
 public:
  explicit FillingDisk(int pictures) : pictures_left_(pictures) {}
  FileResult WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes) override {
    if (pictures_left_-- <= 0) return FileResult::kFull;
    return StdFileOutput::WriteNewFile(path, bytes);
  }
  FileResult AppendLog(std::string_view text) override {
    if (pictures_left_ < 0) return FileResult::kFull;
    return StdFileOutput::AppendLog(text);
  }

 private:
  int pictures_left_;
};

TEST(ReplayRoundTest, FailedWriteStopsTheRecordingNotTheCounter) {
  const fs::path folder = FreshFolder("full");
  FillingDisk files(2);
  FolderWriter writer(files, folder.string());
  const LiveRun live = PlayLive(2026, Options(1, 0), &writer);
  EXPECT_FALSE(writer.Recording());
  EXPECT_EQ(writer.PicturesWritten(), 2);
  EXPECT_EQ(writer.Trouble(), WriteTrouble::kFull);
  EXPECT_EQ(live.Final, FromTruth(live.Truth));
  // The stop line could not go in either: the index ends in a whole line,
  // the two pictures' lines in it.
  const Recording recording = ReadBack(folder);
  EXPECT_EQ(recording.StopReason, "");
  EXPECT_FALSE(recording.Ended);
  int pictures = 0;
  for (const RecordedLine& recorded : recording.Lines)
    pictures += recorded.Line.Kind == LineKind::kPicture;
  EXPECT_EQ(pictures, 2);
}

TEST(ReplayRoundTest, FullDiskFromTheStartLeavesTheCounterCounting) {
  const fs::path folder = FreshFolder("devfull");
  FillingDisk files(-1);
  FolderWriter writer(files, folder.string());
  EXPECT_FALSE(writer.Started());
  EXPECT_FALSE(writer.Recording());
  EXPECT_EQ(writer.Trouble(), WriteTrouble::kFull);
  const LiveRun live = PlayLive(2026, Options(1, 0), &writer);
  EXPECT_EQ(live.Final, FromTruth(live.Truth));
  EXPECT_EQ(writer.PicturesWritten(), 0);
}

#ifdef __linux__
// A link named like the index, to /dev/full, is not written through: the
// recording goes to the next folder and is whole.
TEST(ReplayRoundTest, LinkToAFullDeviceIsNotFollowed) {
  const fs::path folder = FreshFolder("devfull-link");
  fs::remove_all(folder.string() + "-2");
  fs::create_directories(folder);
  fs::create_symlink("/dev/full", folder / "index.txt");
  StdFileOutput files;
  FolderWriter writer(files, folder.string());
  EXPECT_TRUE(writer.Recording());
  EXPECT_EQ(writer.Folder(), folder.string() + "-2");
  const LiveRun live = PlayLive(2026, Options(1, 0), &writer);
  EXPECT_EQ(live.Final, FromTruth(live.Truth));
  EXPECT_TRUE(fs::is_symlink(folder / "index.txt"));
  EXPECT_FALSE(Replay(ReadBack(folder.string() + "-2")).Error.has_value());
}
#endif

// --- Idle rounds skipped: the same replay as every tick played --------------

namespace skip {

// Plays `recording` with every tick and with idle rounds skipped, and holds
// the whole of the two results against each other. Returns the skipped run.
ReplayResult ExpectSameWithAndWithoutSkip(const Recording& recording) {
  ReplayOptions every_tick;
  every_tick.SkipIdleTicks = false;
  const ReplayResult played = Replay(recording, every_tick);
  const ReplayResult skipped = Replay(recording);
  EXPECT_EQ(played.SkippedTime, 0);
  EXPECT_EQ(played.PlayedTicks, played.FastTicks + played.SlowTicks);
  EXPECT_FALSE(played.Error.has_value());
  EXPECT_EQ(skipped.Error.has_value(), played.Error.has_value());
  EXPECT_EQ(skipped.Events.size(), played.Events.size());
  for (std::size_t i = 0; i < std::min(skipped.Events.size(), played.Events.size()); ++i) {
    SCOPED_TRACE("event " + std::to_string(i));
    const TraceEvent& s = skipped.Events[i];
    const TraceEvent& p = played.Events[i];
    EXPECT_EQ(s.Time, p.Time);
    EXPECT_EQ(s.Where, p.Where);
    EXPECT_EQ(s.Cards, p.Cards);
    EXPECT_EQ(s.After, p.After);
    EXPECT_EQ(s.Hint, p.Hint);
    EXPECT_EQ(s.Unnamed, p.Unnamed);
    EXPECT_EQ(s.OverCounted, p.OverCounted);
  }
  EXPECT_EQ(skipped.States, played.States);
  EXPECT_EQ(skipped.Final, played.Final);
  EXPECT_EQ(skipped.Unnamed, played.Unnamed);
  EXPECT_EQ(skipped.Pictures, played.Pictures);
  EXPECT_EQ(skipped.EndTime, played.EndTime);
  EXPECT_EQ(skipped.RecordedMatches, played.RecordedMatches);
  // The same ticks at the same times, to the end: the same number of each,
  // and the tracker in the same state.
  EXPECT_EQ(skipped.FastTicks, played.FastTicks);
  EXPECT_EQ(skipped.SlowTicks, played.SlowTicks);
  EXPECT_EQ(skipped.FinalRound, played.FinalRound);
  EXPECT_EQ(skipped.FinalSight, played.FinalSight);
  EXPECT_LE(skipped.PlayedTicks, played.PlayedTicks);
  return skipped;
}

// A recorded folder made longer: after every `every`-th line a gap of
// `gap` ms (a different length each time), some gaps broken in the middle by
// a small window over the centre, by no window at all, or by the table
// moving and coming back, and the end cut off in the last gap or not.
fs::path Stretched(const fs::path& from, const std::string& name, int every, std::int64_t gap,
                   bool cut_off) {
  const Recording recording = ReadBack(from);
  const fs::path folder = FreshFolder(name);
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(from)) {
    if (entry.path().extension() == ".png")
      fs::copy_file(entry.path(), folder / entry.path().filename());
  }
  std::vector<std::string> lines{std::string(kHeaderLine)};
  std::map<int, Rect> windows;
  std::int64_t shift = 0;
  int gaps = 0;
  for (std::size_t i = 0; i < recording.Lines.size(); ++i) {
    IndexLine line = recording.Lines[i].Line;
    if (line.Kind == LineKind::kEnd && cut_off) break;
    line.Time += shift;
    if (line.Kind == LineKind::kWindow) windows[line.Window] = line.Bounds;
    lines.push_back(FormatLine(line));
    if (i % every != static_cast<std::size_t>(every - 1) || windows.count(1) == 0) continue;
    const std::int64_t length = gap + 7 * gaps + (gaps % 3) * 37;
    const std::int64_t middle = line.Time + length / 2 + gaps % 5;
    const Rect table = windows[1];
    IndexLine change;
    change.Time = middle;
    switch (gaps % 4) {
      case 0:
        change.Kind = LineKind::kWindow;
        change.Window = 99;
        change.Bounds = {633, 334, 733, 434};
        lines.push_back(FormatLine(change));
        change.Time += 3001;
        change.Bounds = table;
        change.Window = 1;
        lines.push_back(FormatLine(change));
        break;
      case 1:
        change.Kind = LineKind::kNone;
        lines.push_back(FormatLine(change));
        change.Time += 4500;
        change.Kind = LineKind::kWindow;
        change.Window = 1;
        change.Bounds = table;
        lines.push_back(FormatLine(change));
        break;
      case 2:
        change.Kind = LineKind::kWindow;
        change.Window = 1;
        change.Bounds = {table.Left + 25, table.Top - 10, table.Right + 25, table.Bottom - 10};
        lines.push_back(FormatLine(change));
        change.Time += 1234;
        change.Bounds = table;
        lines.push_back(FormatLine(change));
        break;
      default:
        break;  // a gap with nothing in it
    }
    shift += length;
    ++gaps;
  }
  std::ofstream out(IndexPath(folder), std::ios::binary);
  for (const std::string& text : lines)
    out << text << '\n';
  return folder;
}

}  // namespace skip

TEST(ReplaySkipTest, SkippingIdleRoundsGivesTheSameReplayAsEveryTick) {
  // The committed recording of the end-to-end round under Wine.
  {
    SCOPED_TRACE("wine-round");
    skip::ExpectSameWithAndWithoutSkip(ReadBack(QV_TEST_DATA_DIR "/replay/wine-round"));
  }
  // A hand strip (found by the fuzzer) over which the new-round check fires
  // at every other look: the state goes round two values while the screen
  // stays, and the rounds are skipped all the same.
  {
    SCOPED_TRACE("cycling-look");
    const ReplayResult replay =
        skip::ExpectSameWithAndWithoutSkip(ReadBack(QV_TEST_DATA_DIR "/../replay/cycling-look"));
    EXPECT_GT(replay.SkippedTime, 60'000);
  }
  // Recorded rounds of the simulated table: one round, two in a row, and a
  // table that moves, is covered and hides.
  const Stage moves = [](SimDesktop& desktop, SimulatedGame& game) {
    const WindowHandle table = game.Window();
    desktop.Clock().ScheduleAt(
        9000, [&desktop, table] { desktop.Screen().MoveWindowBy(table, 40, -20); });
    desktop.Clock().ScheduleAt(
        24000, [&desktop, table] { desktop.Screen().SetWindowVisible(table, false); });
    desktop.Clock().ScheduleAt(
        25500, [&desktop, table] { desktop.Screen().SetWindowVisible(table, true); });
  };
  const struct {
    std::uint64_t Seed;
    int Rounds;
    int Landlord;
    bool Moves;
  } kCases[] = {{2026, 1, 0, false}, {12, 2, 1, false}, {31, 1, 2, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE("seed " + std::to_string(c.Seed));
    const fs::path folder = FreshFolder("skip-" + std::to_string(c.Seed));
    {
      StdFileOutput files;
      FolderWriter writer(files, folder.string());
      PlayLive(c.Seed, Options(c.Rounds, c.Landlord), &writer, 10000, c.Moves ? moves : Stage{});
    }
    const ReplayResult replay = skip::ExpectSameWithAndWithoutSkip(ReadBack(folder));
    EXPECT_GT(replay.SkippedTime, 0);  // the 10 idle seconds at the end at least

    // The same with long idle gaps, some broken by changes in the middle:
    // gaps of some 20 s after every 7th line (every 5th with the end cut
    // off in a gap), of odd lengths, so that the timers' phases differ at
    // each line.
    for (const bool cut_off : {false, true}) {
      SCOPED_TRACE(cut_off ? "stretched, cut off" : "stretched");
      const fs::path stretched =
          skip::Stretched(folder, "stretched-" + std::to_string(c.Seed) + (cut_off ? "-cut" : ""),
                          cut_off ? 5 : 7, 20'003, cut_off);
      const ReplayResult long_replay = skip::ExpectSameWithAndWithoutSkip(ReadBack(stretched));
      EXPECT_EQ(long_replay.States, replay.States);
      EXPECT_GT(long_replay.SkippedTime, 2 * 60'000);
      EXPECT_LT(long_replay.PlayedTicks * 5, long_replay.FastTicks + long_replay.SlowTicks);
    }
  }
}

TEST(ReplaySkipTest, IdleDaysCostOnlyTheirChanges) {
  // A table window and nothing on it for most of the time range: the fast
  // tick waits for a deal at every look; and the same with a day-long gap
  // before the recorded round's first picture.
  const fs::path folder = FreshFolder("idle-days");
  fs::create_directories(folder);
  {
    std::ofstream out(IndexPath(folder), std::ios::binary);
    out << "quorva-replay 1\n0 screen 1366 768\n0 window 1 306 42 1060 725\n"
           "86400000 window 1 316 42 1070 725\n1000000000 end\n";
  }
  const ReplayResult replay = Replay(ReadBack(folder));
  EXPECT_FALSE(replay.Error.has_value());
  EXPECT_EQ(replay.FastTicks, 1'000'000'000 / 100);
  EXPECT_LT(replay.PlayedTicks, 100);
  EXPECT_GT(replay.SkippedTime, 999'000'000);
}

// --- The windows' pictures ----------------------------------------------------

namespace scene {

PixelImage Flat(int width, int height, Colour colour) {
  return PixelImage(width, height, colour);
}

struct Line {
  std::int64_t Time;
  std::string Text;  // after the time
};

// What a window shows, worked out the plain way: every picture painted in
// the order it came onto black, a window of a new size starting black again.
class Reference {
 public:
  void Window(int id, const Rect& bounds) {
    auto& w = windows_[id];
    if (w.Pixels.Empty() || w.Pixels.Width() != bounds.Right - bounds.Left ||
        w.Pixels.Height() != bounds.Bottom - bounds.Top) {
      w.Pixels = PixelImage(bounds.Right - bounds.Left, bounds.Bottom - bounds.Top, 0);
    }
    w.Bounds = bounds;
    w.Visible = true;
    std::erase(order_, id);
    order_.insert(order_.begin(), id);
  }
  void None() {
    for (auto& [id, w] : windows_)
      w.Visible = false;
  }
  void Picture(int id, const PixelImage& pixels, int x, int y) {
    Blit(pixels, windows_[id].Pixels, x, y);
  }
  PixelImage Screen(int width, int height) const {
    PixelImage screen(width, height, 0);
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
      const auto& w = windows_.at(*it);
      if (w.Visible) Blit(w.Pixels, screen, w.Bounds.Left, w.Bounds.Top);
    }
    return screen;
  }

 private:
  struct Shown {
    Rect Bounds;
    PixelImage Pixels;
    bool Visible = true;
  };
  std::map<int, Shown> windows_;
  std::vector<int> order_;  // front first
};

}  // namespace scene

TEST(ReplaySceneTest, WindowsShowTheNewestPictureAtEveryPixel) {
  // Pictures over one another, across the tiles the pixels are kept in, a
  // picture shown again over those that came after it, the same file at
  // many places, a second window in front and behind, a window hidden and
  // shown again, moved (its pictures go with it) and resized (they go).
  const fs::path folder = FreshFolder("scene");
  fs::create_directories(folder);
  const struct {
    const char* Name;
    PixelImage Pixels;
  } kPictures[] = {
      {"red.png", scene::Flat(150, 40, MakeColour(200, 0, 0))},
      {"green.png", scene::Flat(40, 170, MakeColour(0, 200, 0))},
      {"blue.png", scene::Flat(9, 9, MakeColour(0, 0, 200))},
      {"wide.png", scene::Flat(300, 3, MakeColour(90, 90, 9))},
  };
  std::map<std::string, PixelImage> pictures;
  for (const auto& p : kPictures) {
    PixelImage pixels = p.Pixels;
    // A mark in a corner, so that a picture misplaced by a pixel shows.
    pixels.SetPixel(0, 0, MakeColour(255, 255, 255));
    pixels.SetPixel(pixels.Width() - 1, pixels.Height() - 1, MakeColour(1, 2, 3));
    ASSERT_TRUE(WritePng((folder / p.Name).string(), pixels));
    pictures[p.Name] = pixels;
  }
  const std::vector<std::string> lines = {
      "0 screen 640 480",
      "0 window 1 20 10 420 330",
      "10 picture 1 red.png 100 120",
      "20 picture 1 green.png 120 100",
      "30 picture 1 blue.png 125 125",
      "40 picture 1 red.png 100 120",
      "50 picture 1 blue.png 127 126",
      "50 picture 1 wide.png 0 127",
      "60 window 2 300 200 620 470",
      "70 picture 2 green.png 0 0",
      "80 window 1 20 10 420 330",
      "90 none",
      "100 window 2 300 200 620 470",
      "110 window 1 60 30 460 350",
      "120 picture 1 blue.png 391 311",
      "130 window 1 60 30 400 350",
      "140 picture 1 blue.png 5 5",
      "150 end",
  };
  {
    std::ofstream out(IndexPath(folder), std::ios::binary);
    out << kHeaderLine << '\n';
    for (const std::string& line : lines)
      out << line << '\n';
  }
  const Recording recording = ReadBack(folder);
  scene::Reference reference;
  std::size_t next = 0;
  for (std::int64_t time = 0; time <= 150; time += 10) {
    SCOPED_TRACE("at " + std::to_string(time));
    for (; next < recording.Lines.size() && recording.Lines[next].Line.Time <= time; ++next) {
      const IndexLine& line = recording.Lines[next].Line;
      if (line.Kind == LineKind::kWindow) reference.Window(line.Window, line.Bounds);
      if (line.Kind == LineKind::kNone) reference.None();
      if (line.Kind == LineKind::kPicture)
        reference.Picture(line.Window, pictures.at(line.File), line.X, line.Y);
    }
    ReadError error;
    // The whole screen, and a part of it as a strip is copied.
    const std::vector<Rect> rects{{0, 0, 640, 480}, {117, 131, 349, 268}};
    const std::optional<std::vector<PixelImage>> shown = ScreenAt(recording, time, rects, error);
    ASSERT_TRUE(shown.has_value()) << error.Describe();
    const PixelImage whole = reference.Screen(640, 480);
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const Rect& rect = rects[i];
      PixelImage expected(rect.Right - rect.Left, rect.Bottom - rect.Top, 0);
      Blit(whole, expected, -rect.Left, -rect.Top);
      EXPECT_TRUE((*shown)[i] == expected) << i;
    }
  }
}

TEST(ReplaySceneTest, PixelsDroppedFromTheCacheArePaintedAgainAlike) {
  // Looks at two parts of a large window that together read more than the
  // cache keeps: the first part's tiles go for the second's, and read again
  // they come back the same, pictures over pictures included.
  const fs::path folder = FreshFolder("cache");
  fs::create_directories(folder);
  PixelImage big(3000, 3000, MakeColour(10, 20, 30));
  for (int i = 0; i < 3000; i += 7)
    big.FillRect(i, 0, i + 3, 3000, MakeColour(i % 256, 99, 1));
  std::vector<std::uint8_t> png;
  ASSERT_TRUE(EncodePng(big, png, PngEncoding::kFast));
  std::ofstream(folder / "big.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  ASSERT_TRUE(WritePng((folder / "small.png").string(), PixelImage(50, 40, MakeColour(0, 255, 0))));
  {
    std::ofstream out(IndexPath(folder), std::ios::binary);
    out << kHeaderLine << "\n0 screen 8000 4000\n0 window 1 0 0 7000 3500\n"
        << "1 picture 1 big.png 0 0\n2 picture 1 big.png 3500 100\n"
        << "3 picture 1 small.png 2990 77\n";
  }
  const Recording recording = ReadBack(folder);
  // Each part is 2000 x 3000 pixels, 18 MB: both together more than the
  // cache keeps.
  static_assert(2 * 2000 * 3000 * 3 > kWindowPixelCacheBytes);
  const Rect first{1500, 0, 3500, 3000};
  const Rect second{4000, 400, 6000, 3400};
  ReadError error;
  const auto shots = ScreenAt(recording, 3, {first, second, first, second}, error);
  ASSERT_TRUE(shots.has_value()) << error.Describe();
  EXPECT_TRUE((*shots)[0] == (*shots)[2]);
  EXPECT_TRUE((*shots)[1] == (*shots)[3]);
  const auto alone = ScreenAt(recording, 3, {second}, error);
  ASSERT_TRUE(alone.has_value());
  EXPECT_TRUE(alone->front() == (*shots)[1]);
  EXPECT_EQ((*shots)[0].Pixel(2990 - 1500 + 1, 78), MakeColour(0, 255, 0));
  EXPECT_EQ((*shots)[0].Pixel(0, 0), big.Pixel(1500, 0));
  EXPECT_EQ((*shots)[1].Pixel(0, 0), big.Pixel(500, 300));
}

TEST(ReplaySceneTest, HeldPicturesHaveALimitAndTheFolderIsRefusedAtIt) {
  // 4096 x 4096 pictures of different files, each on a window of its own
  // that keeps showing it: two fit in what a replay holds, the third is
  // refused by its line, not blamed on the picture; the same file shown
  // again and again is held once.
  const fs::path folder = FreshFolder("held");
  fs::create_directories(folder);
  // One picture's bytes under three names: three files to the player.
  std::vector<std::uint8_t> png;
  ASSERT_TRUE(EncodePng(PixelImage(4096, 4096, MakeColour(9, 0, 0)), png, PngEncoding::kFast));
  for (int i = 1; i <= 3; ++i) {
    std::ofstream(folder / ("big-" + std::to_string(i) + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  const auto write_index = [&folder](int files, int listings) {
    std::ofstream out(IndexPath(folder), std::ios::binary);
    out << kHeaderLine << "\n0 screen 1366 768\n";
    for (int i = 1; i <= listings; ++i) {
      const int window = (i - 1) % files + 1;
      out << i << " window " << window << " 0 0 4096 4096\n"
          << i << " picture " << window << " big-" << window << ".png 0 0\n";
    }
    out << "1000 end\n";
  };
  write_index(2, 6);
  ReplayResult replay = Replay(ReadBack(folder));
  EXPECT_FALSE(replay.Error.has_value()) << replay.Error->Describe();
  EXPECT_EQ(replay.Pictures, 6);
  write_index(3, 3);
  replay = Replay(ReadBack(folder));
  ASSERT_TRUE(replay.Error.has_value());
  EXPECT_EQ(replay.Error->Line, 8);
  EXPECT_NE(replay.Error->File.find("index.txt"), std::string::npos);
  EXPECT_NE(replay.Error->Message.find("big-3.png"), std::string::npos);
  EXPECT_EQ(replay.Pictures, 2);
  static_assert(2 * 4096 * 4096 * 3 <= kMaxHeldPictureBytes);
  static_assert(3 * 4096 * 4096 * 3 > kMaxHeldPictureBytes);
}

}  // namespace
}  // namespace qv::replay

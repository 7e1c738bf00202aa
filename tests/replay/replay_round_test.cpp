// A round of the simulated table played live through the counter with the
// recorder in between, then the folder played back: the replay must show
// the same columns, change by change, as the live counter did. Also: the
// recorder changes nothing the counter does, a recording that stops (size
// limit, a write that fails) leaves the counter counting, and an unchanged
// screen adds nothing to the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/sim_desktop.h"
#include "replay/folder_writer.h"
#include "replay/player.h"
#include "replay/recording_platform.h"
#include "replay/replay_folder.h"
#include "testing/table/simulated_game.h"

#include <unistd.h>

namespace qv::replay {
namespace {

namespace fs = std::filesystem;
using table::Event;
using table::SimulatedGame;

// A folder of this test process's own under the temporary folder, since
// the test programs of other builds may run at the same time, and a
// recording never goes into a folder that holds anything: removed at the
// process's end.
const fs::path& ProcessFolder() {
  static const struct Owned {
    fs::path Path = fs::path(::testing::TempDir()) / ("qv-replay-" + std::to_string(::getpid()));
    Owned() {
      fs::remove_all(Path);
      fs::create_directories(Path);
    }
    ~Owned() {
      std::error_code ec;
      fs::remove_all(Path, ec);
    }
  } folder;
  return folder.Path;
}

fs::path FreshFolder(const std::string& name) {
  const fs::path folder = ProcessFolder() / name;
  fs::remove_all(folder);
  return folder;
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
    recorder =
        std::make_unique<RecordingPlatform>(desktop, *writer, [&desktop] { return desktop.Now(); });
    platform = recorder.get();
  }
  TForm1 form(*platform);
  if (recorder) recorder->SetColumnsReader([&form] { return form.Display.Shown(); });
  form.Create();
  LiveObserver observer(form);
  desktop.SetClient(&observer);
  SimulatedGame game(desktop, 754, 683);
  const std::vector<Event> script = table::MakeScript(seed, options);
  game.Schedule(script, 1000);
  if (stage) stage(desktop, game);
  desktop.RunUntil(1000 + script.back().Time + tail_ms);
  if (recorder) recorder->Finish();
  return LiveRun{observer.States, form.Display.Shown(), game.Table().Expected(),
                 desktop.TotalCaptures()};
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

    // Every change of the columns has a cause the trace can name.
    ASSERT_FALSE(replay.Events.empty());
    EXPECT_EQ(replay.Events.front().Why, Cause::kDealtHand);
    EXPECT_EQ(replay.Events.front().Cards.size(), 17u);
    for (const TraceEvent& e : replay.Events)
      EXPECT_NE(e.Why, Cause::kOther) << e.Time;
  }
}

TEST(ReplayRoundTest, WindowMovedCoveredAndHiddenReplaysAsLive) {
  // The table moves twice, a small window covers the screen centre for a
  // second and goes away, the table hides for a while: every change the
  // recorder must write down for the replay to see what the counter saw.
  const Stage stage = [](SimDesktop& desktop, SimulatedGame& game) {
    const WindowHandle table = game.Window();
    desktop.ScheduleAt(9000, [&desktop, table] { desktop.MoveWindowBy(table, 40, -20); });
    desktop.ScheduleAt(16000, [&desktop] {
      const WindowHandle cover = desktop.AddWindow({583, 334, 783, 434}, MakeColour(90, 90, 90));
      desktop.ScheduleAfter(1000, [&desktop, cover] { desktop.DestroyWindow(cover); });
    });
    desktop.ScheduleAt(24000, [&desktop, table] { desktop.SetWindowVisible(table, false); });
    desktop.ScheduleAt(25500, [&desktop, table] {
      desktop.SetWindowVisible(table, true);
      desktop.MoveWindowBy(table, -30, 10);
    });
  };
  const fs::path folder = FreshFolder("moves");
  StdFileOutput files;
  FolderWriter writer(files, folder.string());
  const LiveRun live = PlayLive(2026, Options(1, 0), &writer, 2000, stage);
  const Recording recording = ReadBack(folder);
  int windows = 0, nones = 0;
  for (const IndexLine& line : recording.Lines) {
    windows += line.Kind == LineKind::kWindow;
    nones += line.Kind == LineKind::kNone;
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
    desktop.ScheduleAt(21000, [&desktop, &game] {
      game.Table().Resize(820, 720);
      desktop.ResizeWindow(game.Window(), 820, 720);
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
  for (const IndexLine& line : recording.Lines)
    pictures += line.Kind == LineKind::kPicture;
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

}  // namespace
}  // namespace qv::replay

// The recorded samples of tests/data/replay: each folder, recorded by the
// real program, replays to the trace and columns of its expected-trace.txt,
// and to what the live counter showed while it recorded; where the folder
// has table-looks.txt (the end-to-end table's reads of the counter's window
// before each event), every look is among the replay's states, in order. After a change
// that rightly changes a trace, run with QV_UPDATE_SAMPLES=1 to rewrite the
// files, and check their diff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "replay/player.h"
#include "replay/replay_folder.h"
#include "tests/test_files.h"

namespace qv::replay {
namespace {

namespace fs = std::filesystem;

const fs::path kSamples = fs::path(QV_TEST_DATA_DIR) / "replay";

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each line "read before event I LEFT UNSEEN RIGHT" must match a state of
// the replay at or after the state that the line before it matched.
void ExpectLooksInOrder(const fs::path& file, const std::vector<TallyColumns>& states) {
  std::istringstream lines(ReadText(file));
  std::string text;
  std::size_t at = 0;
  int looks = 0;
  while (std::getline(lines, text)) {
    const std::size_t columns = text.find(' ', text.find("event ") + 6);
    ASSERT_NE(columns, std::string::npos) << text;
    std::string error;
    const std::optional<IndexLine> line = ParseLine("0 shown" + text.substr(columns), error);
    ASSERT_TRUE(line.has_value()) << text << ": " << error;
    while (at < states.size() && !(states[at] == line->Shown))
      ++at;
    ASSERT_LT(at, states.size()) << "look not among the replay's states: " << text;
    ++looks;
  }
  EXPECT_GT(looks, 0);
}

TEST(ReplaySampleTest, RecordedFoldersReplayToTheirExpectedTrace) {
  int folders = 0;
  for (const auto& entry : fs::directory_iterator(kSamples)) {
    if (!entry.is_directory()) continue;
    ++folders;
    SCOPED_TRACE(entry.path().filename().string());
    ReadError error;
    const std::optional<Recording> recording = ReadRecording(entry.path(), error);
    ASSERT_TRUE(recording.has_value()) << error.Describe();
    const ReplayResult result = Replay(*recording);
    ASSERT_FALSE(result.Error.has_value()) << result.Error->Describe();
    EXPECT_FALSE(result.RecordedStates.empty());
    EXPECT_TRUE(result.RecordedMatches) << result.RecordedMismatch;

    const std::string trace = TraceText(result.Events) + ColumnsText(result.Final);
    const fs::path expected = entry.path() / "expected-trace.txt";
    if (std::getenv("QV_UPDATE_SAMPLES") != nullptr) {
      std::ofstream(expected, std::ios::binary) << trace;
    }
    EXPECT_EQ(trace, ReadText(expected));

    const fs::path looks = entry.path() / "table-looks.txt";
    if (fs::exists(looks)) ExpectLooksInOrder(looks, result.States);
  }
  EXPECT_GE(folders, 1);
}

// A recording cut off in the middle of a line (the program killed while it
// wrote, a disk that filled) is read up to the line before, and what the
// live counter showed up to there is what the replay shows first: the cut
// is no difference from the live counter, wherever it falls.
TEST(ReplaySampleTest, RecordingCutInALineMatchesTheLiveCounterUpToTheCut) {
  static const test::ProcessFolder work("qv-replay-cut-");
  const fs::path source = kSamples / "wine-round";
  const std::string index = ReadText(source / "index.txt");
  const std::size_t last_shown = index.rfind(" shown ");
  const std::size_t last_picture = index.rfind(" picture ");
  ASSERT_NE(last_shown, std::string::npos);
  ASSERT_NE(last_picture, std::string::npos);
  for (const std::size_t cut : {last_shown + 20, last_picture + 12}) {
    SCOPED_TRACE(cut);
    const fs::path folder = test::EmptyFolder(work.Path() / "cut");
    for (const auto& entry : fs::directory_iterator(source)) {
      if (entry.path().extension() == ".png")
        fs::copy_file(entry.path(), folder / entry.path().filename());
    }
    test::WriteText(folder / "index.txt", index.substr(0, cut));
    ReadError error;
    const std::optional<Recording> recording = ReadRecording(folder, error);
    ASSERT_TRUE(recording.has_value()) << error.Describe();
    EXPECT_GT(recording->CutOffLine, 0);
    const ReplayResult result = Replay(*recording);
    ASSERT_FALSE(result.Error.has_value()) << result.Error->Describe();
    EXPECT_TRUE(result.RecordedMatches) << result.RecordedMismatch;
  }
}

}  // namespace
}  // namespace qv::replay

// The black-box sample sets of tests/samples read through the inspector:
// each folder must read at least as many samples right as expected.txt
// says, every read run's cards must add up to the tally that RecognizeCards
// leaves, and what is read must match results.csv line for line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "resources/picture_reader.h"
#include "tools/inspect/inspect.h"

namespace qv::inspect {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The samples folder lies beside the test data folder, not inside it.
const fs::path kSamples = fs::path(QV_TEST_DATA_DIR).parent_path() / "samples";
// The order must match the array in Part() and the header of results.csv. The names also serve as
// keys in the sidecar files.
constexpr const char* kParts[] = {"hand", "landlord", "left", "right"};

// One picture with what its sidecar expects and what Inspect made of it. Right holds only if all
// four parts match.
struct Sample {
  std::string Name;  // folder/file.png
  std::string Folder;
  json Expected;
  Reading Got;
  bool Right = false;
};

// Takes i from 0 to 3 in the order of kParts. The result refers into r, so r must outlive it.
const PartReading& Part(const Reading& r, int i) {
  const PartReading* parts[] = {&r.Hand, &r.Landlord, &r.Left, &r.Right};
  return *parts[i];
}

// An unread part counts as no cards, so it matches a sidecar that gives an empty list or leaves
// the part out.
std::vector<int> ReadRanks(const PartReading& part) {
  return part.Read ? part.Ranks() : std::vector<int>{};
}

// An empty list becomes "-", so that a column of results.csv is never blank.
std::string RankList(const std::vector<int>& ranks) {
  std::string text;
  for (int rank : ranks)
    text += std::string(text.empty() ? "" : " ") + CardName(rank);
  return text.empty() ? "-" : text;
}

// Every sample, read once for all the tests of this file.
const std::vector<Sample>& Samples() {
  // Built on the first call and shared afterwards. Failures added while loading therefore count
  // against whichever test calls first.
  static const std::vector<Sample> samples = [] {
    std::vector<Sample> all;
    std::vector<fs::path> pngs;
    for (const auto& entry : fs::recursive_directory_iterator(kSamples)) {
      if (entry.path().extension() == ".png") pngs.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting keeps the lines of results.csv in the same
    // place from run to run.
    std::sort(pngs.begin(), pngs.end());
    for (const fs::path& png : pngs) {
      Sample s;
      s.Folder = png.parent_path().filename().string();
      s.Name = s.Folder + "/" + png.filename().string();
      fs::path sidecar = png;
      sidecar.replace_extension(".json");
      std::ifstream in(sidecar);
      // A missing sidecar and a malformed one both end up discarded. Such a sample is reported and
      // left out, and the loading goes on.
      s.Expected = json::parse(in, nullptr, false);
      if (s.Expected.is_discarded()) {
        ADD_FAILURE() << s.Name << ": no readable sidecar";
        continue;
      }
      // Through the same way in as the inspector's files.
      PixelImage picture;
      std::string reason;
      if (!ReadPicture(png, PictureLimits{}, picture, reason)) {
        ADD_FAILURE() << s.Name << ": " << reason;
        continue;
      }
      Options options;
      // Only whole screens need this entry: left, top, right and bottom, as in Rect. at() throws
      // if there are fewer than four numbers.
      if (s.Expected.contains("window")) {
        const auto w = s.Expected["window"].get<std::vector<int>>();
        options.Window = Rect{w.at(0), w.at(1), w.at(2), w.at(3)};
      }
      s.Got = Inspect(picture, options);
      s.Right = true;
      for (int i = 0; i < 4; ++i) {
        // A part missing from the sidecar is expected to be empty, so cards read there make the
        // sample wrong.
        const auto want = s.Expected.value(kParts[i], std::vector<int>{});
        if (ReadRanks(Part(s.Got, i)) != want) s.Right = false;
      }
      all.push_back(std::move(s));
    }
    return all;
  }();
  return samples;
}

// Each line holds a folder and a number; blank lines, lines starting with # and lines without both
// values are skipped. A missing file gives an empty map, which the caller's ASSERT catches.
std::map<std::string, int> Bars() {
  std::map<std::string, int> bars;
  std::ifstream in(kSamples / "expected.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string folder;
    int bar = 0;
    if (words >> folder >> bar) bars[folder] = bar;
  }
  return bars;
}

// Gives the six columns of the header in ReadingsMatchResultsCsv; a change to one must be made in
// the other.
std::string ResultLine(const Sample& s) {
  std::string line = s.Name;
  for (int i = 0; i < 4; ++i)
    line += "," + RankList(ReadRanks(Part(s.Got, i)));
  return line + (s.Right ? ",right" : ",WRONG");
}

TEST(Samples, EveryFolderReadsAtLeastItsBar) {
  const std::map<std::string, int> bars = Bars();
  ASSERT_FALSE(bars.empty()) << "no bars in " << kSamples / "expected.txt";
  std::map<std::string, int> right, total;
  std::map<std::string, std::string> misses;
  for (const Sample& s : Samples()) {
    ++total[s.Folder];
    if (s.Right) {
      ++right[s.Folder];
    } else {
      misses[s.Folder] += "\n  " + ResultLine(s);
    }
  }
  for (const auto& [folder, bar] : bars) {
    ASSERT_TRUE(total.count(folder)) << "expected.txt names a folder without samples: " << folder;
    // Indexing the map gives 0 for a folder where no sample was read right, so the comparison
    // still works.
    EXPECT_GE(right[folder], bar) << folder << ": " << right[folder] << " of " << total[folder]
                                  << " read right, " << bar << " must" << misses[folder];
    // Reading more than the bar is no failure, only a hint to raise it.
    if (right[folder] > bar) {
      std::cout << "raise the bar: " << folder << " reads " << right[folder] << " of "
                << total[folder] << " right, expected.txt says " << bar << "\n";
    }
  }
  // The reverse check: a new sample folder cannot go without a bar.
  for (const auto& [folder, count] : total)
    EXPECT_TRUE(bars.count(folder)) << folder << " has no bar in expected.txt";
}

TEST(Samples, EveryCardOfARunAddsUpToItsTally) {
  int runs = 0;
  for (const Sample& s : Samples()) {
    for (int i = 0; i < 4; ++i) {
      const PartReading& part = Part(s.Got, i);
      if (!part.Read) continue;
      ++runs;
      EXPECT_TRUE(part.TallyAgrees) << s.Name << " " << kParts[i];
      EXPECT_FALSE(part.Cards.empty()) << s.Name << " " << kParts[i];
    }
  }
  // Unread parts are skipped above, so without this the test would pass even if nothing at all
  // were read.
  EXPECT_GT(runs, 50);
}

TEST(Samples, ReadingsMatchResultsCsv) {
  std::string now = "sample,hand,landlord,left,right,verdict\n";
  for (const Sample& s : Samples())
    now += ResultLine(s) + "\n";
  const fs::path golden = kSamples / "results.csv";
  // A value starting with 1 rewrites the file from the current readings and skips the comparison.
  if (const char* update = std::getenv("QV_UPDATE_SAMPLES"); update && *update == '1') {
    std::ofstream(golden) << now;
    GTEST_SKIP() << "wrote " << golden;
  }
  std::ifstream in(golden);
  std::stringstream was;
  was << in.rdbuf();
  if (was.str() == now) return;

  // Line by line, so that the failure shows what changed.
  std::istringstream a(was.str()), b(now);
  std::string old_line, new_line, diff;
  // Lines are paired by position until both texts end, and the shorter one is filled with
  // "(none)". An added sample therefore shifts the pairs after it, and those lines are listed too.
  while (true) {
    const bool more_old = static_cast<bool>(std::getline(a, old_line));
    const bool more_new = static_cast<bool>(std::getline(b, new_line));
    if (!more_old && !more_new) break;
    if (!more_old) old_line = "(none)";
    if (!more_new) new_line = "(none)";
    if (old_line != new_line) diff += "\n- " + old_line + "\n+ " + new_line;
  }
  ADD_FAILURE() << "the readings differ from " << golden
                << " (QV_UPDATE_SAMPLES=1 writes the new file):" << diff;
}

}  // namespace
}  // namespace qv::inspect

// The folder writer: a recording goes only into a folder of its own (never
// one with anything else in it, never through a link), makes every file
// new, and leaves its index ending in a whole line whatever write fails.
#include "replay/folder_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "replay/replay_folder.h"
#include "tests/replay/memory_file_output.h"
#include "tests/test_files.h"

#include <unistd.h>

#ifdef __linux__
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#endif

namespace qv::replay {
namespace {

namespace fs = std::filesystem;

using test::ReadText;
using test::WriteText;

// An empty folder in this test process's own, since a recording never goes
// into a folder that holds anything.
fs::path FreshFolder(const std::string& name) {
  static const test::ProcessFolder folder("qv-writer-");
  return test::EmptyFolder(folder.Path() / name);
}

// Everything under `base`, links not followed: each path with what it is
// and holds.
std::map<std::string, std::string> Snapshot(const fs::path& base) {
  std::map<std::string, std::string> seen;
  for (const auto& entry : fs::recursive_directory_iterator(base)) {
    const fs::file_status status = entry.symlink_status();
    std::string what;
    if (fs::is_symlink(status)) {
      what = "link to " + fs::read_symlink(entry.path()).string();
    } else if (fs::is_directory(status)) {
      what = "folder";
    } else {
      what = "file " + ReadText(entry.path());
    }
    seen[entry.path().string()] = what;
  }
  return seen;
}

PixelImage Strip(int width = 40, int height = 10) {
  return PixelImage(width, height, MakeColour(10, 20, 30));
}

IndexLine Screen() {
  IndexLine line;
  line.Kind = LineKind::kScreen;
  line.Width = 1366;
  line.Height = 768;
  return line;
}

IndexLine Window(std::int64_t time) {
  IndexLine line;
  line.Time = time;
  line.Kind = LineKind::kWindow;
  line.Window = 1;
  line.Bounds = {0, 0, 800, 700};
  return line;
}

IndexLine Shown(std::int64_t time) {
  IndexLine line;
  line.Time = time;
  line.Kind = LineKind::kShown;
  line.Shown.Unseen.fill(4);
  return line;
}

// A short recording: the screen, a window, a picture, its end.
void RecordOne(FolderWriter& writer) {
  writer.Write(Screen());
  writer.Write(Window(10));
  writer.WritePicture(20, 1, 5, 5, Strip(), "hand");
  writer.Finish(30);
}

TEST(FolderWriterTest, GoesOnlyIntoAFreeFolderAndTouchesNothingElse) {
  // What lies at DIR (and beside it) before, and where the recording goes.
  struct Case {
    const char* Name;
    std::function<void(const fs::path& dir, const fs::path& outside)> Before;
    const char* Suffix;
  };
  const Case kCases[] = {
      {"nothing there", [](const fs::path&, const fs::path&) {}, ""},
      {"an empty folder", [](const fs::path& dir, const fs::path&) { fs::create_directory(dir); },
       ""},
      {"a recording",
       [](const fs::path& dir, const fs::path&) {
         fs::create_directory(dir);
         WriteText(dir / "index.txt", "quorva-replay 1\n0 screen 800 600\n");
       },
       "-2"},
      {"the player's own files, no index",
       [](const fs::path& dir, const fs::path&) {
         fs::create_directory(dir);
         WriteText(dir / "000001-hand.png", "the player's own picture");
         WriteText(dir / "notes.txt", "round 3");
       },
       "-2"},
      {"a file", [](const fs::path& dir, const fs::path&) { WriteText(dir, "a file"); }, "-2"},
      {"a link to an empty folder",
       [](const fs::path& dir, const fs::path& outside) {
         fs::create_directory(outside / "empty");
         fs::create_directory_symlink(outside / "empty", dir);
       },
       "-2"},
      {"a link to nowhere",
       [](const fs::path& dir, const fs::path& outside) {
         fs::create_symlink(outside / "made-through-the-link", dir);
       },
       "-2"},
      {"a link named like the index",
       [](const fs::path& dir, const fs::path& outside) {
         fs::create_directory(dir);
         WriteText(outside / "victim.txt", "not to be overwritten");
         fs::create_symlink(outside / "victim.txt", dir / "index.txt");
       },
       "-2"},
      {"a link named like a picture, to nowhere",
       [](const fs::path& dir, const fs::path& outside) {
         fs::create_directory(dir);
         fs::create_symlink(outside / "not-to-be-made.png", dir / "000001-hand.png");
       },
       "-2"},
      {"DIR and DIR-2 taken",
       [](const fs::path& dir, const fs::path&) {
         fs::create_directory(dir);
         WriteText(dir / "index.txt", "quorva-replay 1\n");
         fs::create_directory(dir.string() + "-2");
         WriteText(dir.string() + "-2/a.txt", "x");
       },
       "-3"},
      {"DIR taken, DIR-2 an empty folder",
       [](const fs::path& dir, const fs::path&) {
         fs::create_directory(dir);
         WriteText(dir / "index.txt", "quorva-replay 1\n");
         fs::create_directory(dir.string() + "-2");
       },
       "-2"},
  };
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    const fs::path base = FreshFolder("choose-" + std::to_string(n++));
    const fs::path outside = base / "outside";
    fs::create_directory(outside);
    const fs::path dir = base / "rec";
    c.Before(dir, outside);
    const std::map<std::string, std::string> before = Snapshot(base);

    StdFileOutput files;
    FolderWriter writer(files, dir.string());
    ASSERT_TRUE(writer.Recording()) << writer.Problem();
    const std::string chosen = dir.string() + c.Suffix;
    EXPECT_EQ(writer.Folder(), chosen);
    RecordOne(writer);

    // Everything that was there is as it was; what is new lies in the
    // recording's folder.
    const std::map<std::string, std::string> after = Snapshot(base);
    for (const auto& [path, what] : before) {
      ASSERT_EQ(after.count(path), 1u) << path;
      EXPECT_EQ(after.at(path), what) << path;
    }
    for (const auto& [path, what] : after) {
      if (before.count(path) != 0) continue;
      EXPECT_TRUE(path == chosen || path.rfind(chosen + "/", 0) == 0) << path << ": " << what;
    }
    ReadError error;
    const std::optional<Recording> recording = ReadRecording(chosen, error);
    ASSERT_TRUE(recording.has_value()) << error.Describe();
    EXPECT_TRUE(recording->Ended);
  }

  // "rec/" is the folder "rec": taken, so "rec-2".
  const fs::path base = FreshFolder("choose-slash");
  fs::create_directory(base / "rec");
  WriteText(base / "rec" / "index.txt", "quorva-replay 1\n");
  StdFileOutput files;
  FolderWriter writer(files, (base / "rec").string() + "/");
  EXPECT_EQ(writer.Folder(), (base / "rec-2").string());
}

// The writer makes missing parents and starts with the header line.
TEST(FolderWriterTest, MakesMissingParents) {
  const fs::path base = FreshFolder("parents");
  const std::string nested = (base / "a" / "b" / "rec").string();
  StdFileOutput files;
  {
    FolderWriter writer(files, nested);
    EXPECT_TRUE(writer.Recording());
    EXPECT_EQ(writer.Folder(), nested);
  }
  EXPECT_EQ(ReadText(fs::path(nested) / "index.txt"), "quorva-replay 1\n");
}

// When DIR and every DIR-N up to the last are taken, nothing is recorded
// and nothing touched; with the last one free, it is taken.
TEST(FolderWriterTest, NoFreeFolderRecordsNothing) {
  MemoryFileOutput files;
  files.Entries["rec"] = {MemoryFileOutput::Kind::kFolder, {}};
  files.Entries["rec/index.txt"] = {MemoryFileOutput::Kind::kFile, "quorva-replay 1\n"};
  for (int n = 2; n <= kLastFolderNumber; ++n)
    files.Entries["rec-" + std::to_string(n)] = {MemoryFileOutput::Kind::kFile, "taken"};
  const auto before = files.Entries;
  {
    FolderWriter writer(files, "rec");
    EXPECT_FALSE(writer.Started());
    EXPECT_FALSE(writer.Recording());
    EXPECT_EQ(writer.Trouble(), WriteTrouble::kNoFreeFolder);
    EXPECT_EQ(writer.Problem(), "no free folder: rec to rec-9999 are all taken");
    EXPECT_EQ(writer.Folder(), "");
    EXPECT_FALSE(writer.Write(Screen()));
    EXPECT_FALSE(writer.WritePicture(0, 1, 0, 0, Strip(), "hand"));
    writer.Finish(10);
    EXPECT_EQ(writer.Trouble(), WriteTrouble::kNoFreeFolder);  // still said after the end
  }
  EXPECT_EQ(files.Entries, before);
  EXPECT_EQ(files.Calls(), 2 * kLastFolderNumber);  // each name: made, then looked into

  files.Entries.erase("rec-" + std::to_string(kLastFolderNumber));
  FolderWriter last(files, "rec");
  EXPECT_TRUE(last.Recording());
  EXPECT_EQ(last.Folder(), "rec-" + std::to_string(kLastFolderNumber));

  // The same on disk with the last number brought down to 3: the old
  // recordings stay whole (once DIR's index was emptied here).
  const fs::path base = FreshFolder("none-free");
  const std::string dir = (base / "rec").string();
  for (const std::string& taken : {dir, dir + "-2", dir + "-3"}) {
    fs::create_directory(taken);
    WriteText(fs::path(taken) / "index.txt", "quorva-replay 1\n0 screen 800 600\n0 end\n");
  }
  const std::map<std::string, std::string> kept = Snapshot(base);
  StdFileOutput disk;
  FolderWriter writer(disk, dir, kDefaultSizeLimit, 3);
  EXPECT_FALSE(writer.Started());
  EXPECT_EQ(writer.Trouble(), WriteTrouble::kNoFreeFolder);
  RecordOne(writer);
  EXPECT_EQ(Snapshot(base), kept);
  EXPECT_FALSE(fs::exists(dir + "-4"));
}

// Files are made new also when a link turns up in the recording's own
// folder after it started: a link named like the next picture is not
// followed, and the recording stops; a link named like the index in an
// empty folder moves the recording to the next name.
TEST(FolderWriterTest, LinkThatTurnsUpIsNeverFollowed) {
  class Planting : public StdFileOutput {
   public:
    fs::path Plant;  // a link made at this path just before it is written
    fs::path Target;
    FileResult WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes) override {
      if (fs::path(path) == Plant) fs::create_symlink(Target, Plant);
      return StdFileOutput::WriteNewFile(path, bytes);
    }
    FileResult OpenLog(const std::string& path) override {
      if (fs::path(path) == Plant) fs::create_symlink(Target, Plant);
      return StdFileOutput::OpenLog(path);
    }
  };
  const fs::path base = FreshFolder("planted");
  const fs::path victim = base / "victim.png";
  {
    Planting files;
    files.Plant = base / "rec" / "000002-hand.png";
    files.Target = victim;
    FolderWriter writer(files, (base / "rec").string());
    writer.Write(Screen());
    writer.Write(Window(0));
    EXPECT_TRUE(writer.WritePicture(10, 1, 0, 0, Strip(), "hand"));
    EXPECT_FALSE(writer.WritePicture(20, 1, 0, 0, Strip(), "hand"));
    EXPECT_EQ(writer.Trouble(), WriteTrouble::kNameTaken);
    EXPECT_EQ(writer.Problem(), "cannot write 000002-hand.png: a file of that name is there");
    writer.Finish(30);
    EXPECT_FALSE(fs::exists(victim));
    EXPECT_TRUE(fs::is_symlink(files.Plant));
    const std::string index = ReadText(base / "rec" / "index.txt");
    EXPECT_NE(index.find("20 stop cannot write 000002-hand.png: a file of that name is there\n"
                         "30 end\n"),
              std::string::npos)
        << index;
  }
  {
    Planting files;
    files.Plant = base / "empty" / "index.txt";
    files.Target = victim;
    fs::create_directory(base / "empty");
    FolderWriter writer(files, (base / "empty").string());
    EXPECT_TRUE(writer.Recording());
    EXPECT_EQ(writer.Folder(), (base / "empty-2").string());
    EXPECT_FALSE(fs::exists(victim));
  }
}

// Every call of the file output failing in turn, with part of a write
// going in first or none, the cut back allowed or not, the disk staying
// full or not: a call reports success only when its line (and picture) is
// in, and the index always reads back, ending in a whole line wherever the
// cut was allowed.
TEST(FolderWriterTest, AnyFailedCallLeavesAnIndexThatReadsBack) {
  for (long fail_at = 0; fail_at < 12; ++fail_at) {
    for (const std::size_t partial : {std::size_t{0}, std::size_t{7}, std::size_t{1000}}) {
      for (const bool cut_fails : {false, true}) {
        for (const bool stays_full : {false, true}) {
          SCOPED_TRACE(testing::Message()
                       << "call " << fail_at << ", " << partial << " bytes"
                       << (cut_fails ? ", no cut" : "") << (stays_full ? ", stays full" : ""));
          MemoryFileOutput files;
          files.FailAt = fail_at;
          files.PartialBytes = partial;
          files.CutFails = cut_fails;
          files.FailsAfter = stays_full;
          FolderWriter writer(files, "rec");
          const std::string index_path = "rec/index.txt";
          const auto index = [&] { return files.Entries[index_path].Bytes; };
          bool failed = !writer.Recording();
          const auto line_in = [&](bool reported, const IndexLine& line) {
            if (!reported) {
              failed = true;
              return;
            }
            EXPECT_FALSE(failed);  // nothing is written after a failure
            const std::string text = FormatLine(line) + "\n";
            const std::string now = index();
            ASSERT_GE(now.size(), text.size());
            EXPECT_EQ(now.substr(now.size() - text.size()), text);
          };
          line_in(writer.Write(Screen()), Screen());
          line_in(writer.Write(Window(10)), Window(10));
          for (int i = 1; i <= 2; ++i) {
            const bool saved = writer.WritePicture(20 * i, 1, 5, 5, Strip(), "hand");
            IndexLine picture;
            picture.Time = 20 * i;
            picture.Kind = LineKind::kPicture;
            picture.Window = 1;
            picture.File = "00000" + std::to_string(i) + "-hand.png";
            picture.X = 5;
            picture.Y = 5;
            line_in(saved, picture);
            if (saved) {
              EXPECT_EQ(files.Entries.count("rec/" + picture.File), 1u);
            }
          }
          line_in(writer.Write(Shown(70)), Shown(70));
          const bool recording = writer.Recording();
          EXPECT_EQ(recording, !failed);
          EXPECT_EQ(writer.Trouble() == WriteTrouble::kNone, recording);
          writer.Finish(80);
          EXPECT_FALSE(files.LogOpen());

          EXPECT_EQ(IndexFault(index(), files.CutFailed()), "") << index();
          // A write reported failed may have gone in whole where the cut
          // was refused; one reported done always has.
          const bool header = index().rfind("quorva-replay 1\n", 0) == 0;
          if (writer.Started()) {
            EXPECT_TRUE(header);
          }
          if (!files.CutFailed()) {
            EXPECT_EQ(writer.Started(), header);
            EXPECT_TRUE(index().empty() || index().back() == '\n');
          }
          // What the index names is there, whole.
          for (int i = 1; i <= 2; ++i) {
            const std::string name = "00000" + std::to_string(i) + "-hand.png";
            if (index().find("picture 1 " + name) != std::string::npos) {
              EXPECT_EQ(files.Entries.count("rec/" + name), 1u);
            }
          }
        }
      }
    }
  }
}

// The failures one by one: what the writer says, and what the index ends
// in.
TEST(FolderWriterTest, SaysWhyItStopped) {
  struct Case {
    long FailAt;
    FileResult With;
    std::size_t Partial;
    bool CutFails;
    bool Started;
    WriteTrouble Trouble;
    const char* Problem;
    const char* IndexEnd;  // the index's last bytes after the end
  };
  // Calls: 0 folder, 1 index, 2 header, 3 screen line, 4 picture file, 5
  // its line.
  const Case kCases[] = {
      {0, FileResult::kDenied, 0, false, false, WriteTrouble::kDenied,
       "cannot make the folder rec: no right to write there", nullptr},
      {0, FileResult::kMissing, 0, false, false, WriteTrouble::kFolderNotMade,
       "cannot make the folder rec: the folder is gone", nullptr},
      {0, FileResult::kFull, 0, false, false, WriteTrouble::kFull,
       "cannot make the folder rec: disk full", nullptr},
      {1, FileResult::kDenied, 0, false, false, WriteTrouble::kDenied,
       "cannot write the index: no right to write there", nullptr},
      {2, FileResult::kFull, 5, false, false, WriteTrouble::kFull,
       "cannot write the index: disk full", ""},
      {2, FileResult::kFull, 5, true, false, WriteTrouble::kFull,
       "cannot write the index: disk full", "quorv"},
      {3, FileResult::kFull, 7, false, true, WriteTrouble::kFull,
       "cannot write the index: disk full",
       "quorva-replay 1\n0 stop cannot write the index: disk full\n40 end\n"},
      {3, FileResult::kFull, 7, true, true, WriteTrouble::kFull,
       "cannot write the index: disk full", "quorva-replay 1\n0 scree"},
      {4, FileResult::kMissing, 0, false, true, WriteTrouble::kFolderGone,
       "cannot write 000001-hand.png: the folder is gone",
       "0 screen 1366 768\n20 stop cannot write 000001-hand.png: the folder is gone\n40 end\n"},
      {4, FileResult::kFailed, 0, false, true, WriteTrouble::kFailed,
       "cannot write 000001-hand.png: the write failed",
       "\n20 stop cannot write 000001-hand.png: the write failed\n40 end\n"},
      {5, FileResult::kFull, 1000, false, true, WriteTrouble::kFull,
       "cannot write the index: disk full",
       "0 screen 1366 768\n20 stop cannot write the index: disk full\n40 end\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Problem);
    MemoryFileOutput files;
    files.FailAt = c.FailAt;
    files.FailWith = c.With;
    files.PartialBytes = c.Partial;
    files.CutFails = c.CutFails;
    FolderWriter writer(files, "rec");
    writer.Write(Screen());
    writer.WritePicture(20, 1, 5, 5, Strip(), "hand");
    EXPECT_FALSE(writer.Recording());
    EXPECT_EQ(writer.Started(), c.Started);
    EXPECT_EQ(writer.Trouble(), c.Trouble);
    EXPECT_EQ(writer.Problem(), c.Problem);
    writer.Finish(40);
    EXPECT_EQ(writer.Trouble(), c.Trouble);
    if (c.IndexEnd == nullptr) {
      EXPECT_EQ(files.Entries.count("rec/index.txt"), 0u);
      continue;
    }
    const std::string index = files.Entries["rec/index.txt"].Bytes;
    const std::string end = c.IndexEnd;
    ASSERT_GE(index.size(), end.size()) << index;
    EXPECT_EQ(index.substr(index.size() - end.size()), end) << index;
    // A picture that its line could not name stays; one that failed is gone.
    EXPECT_EQ(files.Entries.count("rec/000001-hand.png"), c.FailAt <= 4 ? 0u : 1u);
  }
}

// The size limit, pictures and index together: a picture whose file and
// line end exactly at the limit goes in; one byte less, and it stops the
// recording instead.
TEST(FolderWriterTest, SizeLimitJustInsideAndJustOutside) {
  // What the header, the screen line, the picture and its line take.
  MemoryFileOutput probe;
  FolderWriter measure(probe, "rec", ~std::uint64_t{0});
  measure.Write(Screen());
  ASSERT_TRUE(measure.WritePicture(20, 1, 5, 5, Strip(), "hand"));
  const std::uint64_t needed = measure.BytesWritten();
  for (const std::uint64_t limit : {needed, needed - 1}) {
    SCOPED_TRACE(limit);
    MemoryFileOutput files;
    FolderWriter writer(files, "rec", limit);
    writer.Write(Screen());
    const bool saved = writer.WritePicture(20, 1, 5, 5, Strip(), "hand");
    EXPECT_EQ(saved, limit == needed);
    EXPECT_EQ(writer.Recording(), limit == needed);
    EXPECT_LE(writer.BytesWritten(), limit + 64);  // the stop line beyond it
    if (!saved) {
      EXPECT_EQ(writer.Trouble(), WriteTrouble::kSizeLimit);
      EXPECT_EQ(writer.Problem(), "size limit of " + std::to_string(limit) + " bytes reached");
      EXPECT_EQ(files.Entries.count("rec/000001-hand.png"), 0u);
    }
  }
}

// A folder that goes away while recording: the next picture stops it.
TEST(FolderWriterTest, FolderGoneStopsTheRecording) {
  const fs::path base = FreshFolder("gone");
  StdFileOutput files;
  FolderWriter writer(files, (base / "rec").string());
  writer.Write(Screen());
  writer.Write(Window(0));
  EXPECT_TRUE(writer.WritePicture(10, 1, 0, 0, Strip(), "hand"));
  fs::remove_all(base / "rec");
  EXPECT_FALSE(writer.WritePicture(20, 1, 0, 0, Strip(), "hand"));
  EXPECT_EQ(writer.Trouble(), WriteTrouble::kFolderGone);
  EXPECT_EQ(writer.Problem(), "cannot write 000002-hand.png: the folder is gone");
  writer.Finish(30);
  EXPECT_FALSE(fs::exists(base / "rec"));
}

#ifdef __linux__
// Under the system's limit on a file's size (RLIMIT_FSIZE, in a child of
// its own, SIGXFSZ ignored so that a write past it fails with EFBIG): the
// write that reaches the limit is cut back, the index ends in a whole line
// and reads back, and a picture cut short is removed.
TEST(FolderWriterTest, SystemFileSizeLimitLeavesWholeLines) {
  // A picture of noise: some 30 KB of PNG, past every limit here.
  PixelImage noise(200, 50);
  std::uint32_t state = 1;
  for (int y = 0; y < noise.Height(); ++y) {
    for (int x = 0; x < noise.Width(); ++x) {
      state = state * 1103515245u + 12345u;
      noise.SetPixel(x, y, MakeColour(state >> 24, state >> 16, state >> 8));
    }
  }
  for (const rlim_t limit : {rlim_t{16}, rlim_t{40}, rlim_t{300}, rlim_t{1000}}) {
    SCOPED_TRACE(testing::Message() << "limit " << limit);
    const fs::path base = FreshFolder("fsize-" + std::to_string(limit));
    const std::string dir = (base / "rec").string();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit size{limit, limit};
      setrlimit(RLIMIT_FSIZE, &size);
      StdFileOutput files;
      FolderWriter writer(files, dir);
      writer.Write(Screen());
      writer.Write(Window(0));
      writer.WritePicture(5, 1, 0, 0, Strip(), "hand");
      for (int i = 1; i <= 3 && writer.Write(Shown(10 * i)); ++i) {
      }
      const bool noise_saved = writer.WritePicture(2000, 1, 0, 0, noise, "table");
      const bool said_full = writer.Trouble() == WriteTrouble::kFull;
      writer.Finish(3000);
      _exit(!writer.Recording() && said_full && !noise_saved ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string index = ReadText(fs::path(dir) / "index.txt");
    EXPECT_LE(index.size(), limit);
    EXPECT_TRUE(index.empty() || index.back() == '\n') << index;
    EXPECT_EQ(IndexFault(index, false), "") << index;
    int pngs = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
      pngs += entry.path().extension() == ".png";
      EXPECT_LE(fs::file_size(entry.path()), limit);
    }
    EXPECT_LE(pngs, 1);  // the small strip at most; the noise removed
    if (limit >= 300) {
      ReadError error;
      EXPECT_TRUE(ReadRecording(dir, error).has_value()) << error.Describe();
    }
    if (limit == 1000) {
      EXPECT_NE(index.find("\n2000 stop cannot write 000002-table.png: disk full\n3000 end\n"),
                std::string::npos)
          << index;
    }
  }
}
#endif

// What the player reads of each trouble: a few words of Chinese.
TEST(FolderWriterTest, TroubleForThePlayerIsShortChinese) {
  EXPECT_EQ(TroubleForPlayer(WriteTrouble::kNone), L"");
  for (int t = 1; t <= static_cast<int>(WriteTrouble::kNotEncoded); ++t) {
    const std::wstring text = TroubleForPlayer(static_cast<WriteTrouble>(t));
    SCOPED_TRACE(t);
    EXPECT_TRUE(std::any_of(text.begin(), text.end(),
                            [](wchar_t c) { return c >= 0x4E00 && c <= 0x9FFF; }));
    EXPECT_LE(text.size(), 16u);
  }
  EXPECT_EQ(TroubleForPlayer(WriteTrouble::kSizeLimit), L"已达 200 MB 上限");
  EXPECT_EQ(TroubleForPlayer(WriteTrouble::kSizeLimit, 50'000), L"已达 50000 字节 上限");
  EXPECT_EQ(TroubleForPlayer(WriteTrouble::kNoFreeFolder), L"同名文件夹已用到 -9999");
  EXPECT_EQ(TroubleForPlayer(WriteTrouble::kFull), L"磁盘已满");
}

}  // namespace
}  // namespace qv::replay

// The replay folder's reader on good and bad folders: every fault named
// with its file and line, nothing decoded that does not fit its window.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "replay/folder_writer.h"
#include "replay/player.h"
#include "replay/replay_folder.h"
#include "resources/png_io.h"
#include "tests/test_files.h"
#include "tests/tools/bad_pictures.h"

namespace qv::replay {
namespace {

namespace fs = std::filesystem;

using test::WriteText;

fs::path FreshFolder(const std::string& name) {
  static const test::ProcessFolder folder("qv-replay-read-");
  return test::EmptyFolder(folder.Path() / name);
}

// The picture is one flat colour, so only its size matters to the tests that use it.
std::string PngBytes(int width, int height) {
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(EncodePng(PixelImage(width, height, MakeColour(10, 20, 30)), bytes));
  return std::string(bytes.begin(), bytes.end());
}

// A PNG signature and an IHDR chunk declaring width x height, and nothing
// after it: a reader that trusted the header would allocate that much.
std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
  std::string bytes = "\x89PNG\r\n\x1a\n";
  const auto be32 = [&bytes](std::uint32_t v) {
    // PNG numbers are stored high byte first: 100000 is 0x000186A0 and goes out as 00 01 86 A0.
    for (int shift = 24; shift >= 0; shift -= 8)
      bytes += static_cast<char>((v >> shift) & 0xFF);
  };
  // The IHDR data is 13 bytes long: four for the width, four for the height and the five appended
  // below.
  be32(13);
  bytes += "IHDR";
  be32(width);
  be32(height);
  // The explicit length keeps the zero bytes; without it the string would end after two.
  bytes += std::string("\x08\x02\x00\x00\x00", 5);
  be32(0);  // CRC, never checked this far
  return bytes;
}

constexpr char kHead[] =
    "quorva-replay 1\n"
    "0 screen 1366 768\n"
    "100 window 1 306 42 1060 725\n";

// One faulty folder and the error it must give. Files maps a file name to its bytes and leaves the
// index out; Message needs to be only a part of the error text.
struct BadCase {
  const char* Name;
  std::string Index;
  std::map<std::string, std::string> Files;
  int Line;  // the index line the error names; 0 when it names none
  const char* Message;
};

TEST(ReplayFolderTest, BadFoldersAreNamedByFileAndLine) {
  const std::string png = PngBytes(8, 4);
  const std::vector<BadCase> cases = {
      {"no header", "0 screen 1366 768\n", {}, 1, "first line must read"},
      {"empty index", "", {}, 0, "index is empty"},
      {"missing picture",
       std::string(kHead) + "200 picture 1 000001-hand.png 90 525\n",
       {},
       4,
       "picture 000001-hand.png: the file is missing"},
      {"picture larger than the window",
       std::string(kHead) + "200 picture 1 big.png 0 0\n",
       {{"big.png", PngBytes(755, 2)}},
       4,
       "reaches past window 1 (754 x 683)"},
      // Each side on its own: a picture as wide as the window that runs one
      // row past its bottom, and one that runs one column past its right.
      {"picture past the window's bottom",
       std::string(kHead) + "200 picture 1 wide.png 0 680\n",
       {{"wide.png", PngBytes(754, 4)}},
       4,
       "wide.png (754 x 4 at 0, 680) reaches past window 1 (754 x 683)"},
      {"picture past the window's right",
       std::string(kHead) + "200 picture 1 high.png 747 0\n",
       {{"high.png", PngBytes(8, 683)}},
       4,
       "high.png (8 x 683 at 747, 0) reaches past window 1 (754 x 683)"},
      {"picture past the window's bottom right",
       std::string(kHead) + "200 picture 1 p.png 750 680\n",
       {{"p.png", png}},
       4,
       "p.png (8 x 4 at 750, 680) reaches past window 1"},
      {"huge declared picture",
       std::string(kHead) + "200 picture 1 huge.png 0 0\n",
       {{"huge.png", PngHeaderOnly(100000, 100000)}},
       4,
       "picture huge.png: 100000 x 100000 pixels: wider than 4096, the largest picture a replay "
       "takes"},
      {"picture of a kind the recorder never writes",
       std::string(kHead) + "200 picture 1 rgba.png 0 0\n",
       {{"rgba.png", test::WithHeader(png, 8, 4, 8, 6)}},
       4,
       "picture rgba.png: an 8-bit RGBA PNG; only 8-bit RGB PNGs are read"},
      {"picture that is no PNG",
       std::string(kHead) + "200 picture 1 text.png 0 0\n",
       {{"text.png", "not a picture at all, just some text"}},
       4,
       "picture text.png: not a PNG file (no PNG signature)"},
      {"times going backwards",
       std::string(kHead) + "200 none\n150 window 1 306 42 1060 725\n",
       {},
       5,
       "time 150 goes back before 200"},
      {"huge screen", "quorva-replay 1\n0 screen 100000 768\n", {}, 2, "screen size out of range"},
      {"huge window",
       "quorva-replay 1\n0 screen 1366 768\n0 window 1 0 0 70000 700\n",
       {},
       3,
       "window: size 70000 x 700 out of range"},
      {"window turned inside out",
       "quorva-replay 1\n0 screen 1366 768\n0 window 1 500 0 100 700\n",
       {},
       3,
       "window: size -400 x 700"},
      // Long lines are refused as they are read, comments too.
      // The longest line is taken, with or without a CR.
      {"a line of 1024 characters, then a fault",
       std::string(kHead) + "# " + std::string(1022, 'x') + "\n#" + std::string(1023, 'x') +
           "\r\n200 click\n",
       {},
       6,
       "unknown kind of line 'click'"},
      {"a line longer than 1024 characters",
       std::string(kHead) + "# " + std::string(1024, 'x') + "\n",
       {},
       4,
       "line longer than 1024 characters"},
      {"time past the limit", std::string(kHead) + "99999999999999 none\n", {}, 4, "time '"},
      {"picture name leaving the folder",
       std::string(kHead) + "200 picture 1 ../x.png 0 0\n",
       {},
       4,
       "not a plain .png file name"},
      {"picture before any window",
       "quorva-replay 1\n0 screen 1366 768\n0 picture 1 p.png 0 0\n",
       {{"p.png", png}},
       3,
       "picture on window 1, which is not there"},
      {"picture on a gone window",
       std::string(kHead) + "150 gone 1\n200 picture 1 p.png 0 0\n",
       {{"p.png", png}},
       5,
       "which is not there"},
      {"window before the screen",
       "quorva-replay 1\n0 window 1 0 0 800 700\n",
       {},
       2,
       "a screen line must come first"},
      {"unknown line",
       std::string(kHead) + "200 click 5 5\n",
       {},
       4,
       "unknown kind of line 'click'"},
      {"shown with 14 counts",
       std::string(kHead) + "200 shown 0,0,0,0,0,0,0,0,0,0,0,0,0,0 4,4,4,4,4,4,4,4,4,4,4,4,4,1,1 "
                            "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n",
       {},
       4,
       "not 15 comma-separated counts"},
      {"a line after the end",
       std::string(kHead) + "200 end\n300 none\n",
       {},
       5,
       "nothing may follow the end line"},
      {"a picture after a stop",
       std::string(kHead) + "200 stop size limit of 200 MB reached\n300 picture 1 p.png 0 0\n",
       {{"p.png", png}},
       5,
       "only an end line may follow a stop line"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path folder = FreshFolder("bad");
    WriteText(folder / "index.txt", c.Index);
    for (const auto& [name, bytes] : c.Files)
      WriteText(folder / name, bytes);
    ReadError error;
    EXPECT_FALSE(ReadRecording(folder, error).has_value());
    EXPECT_EQ(error.Line, c.Line);
    EXPECT_NE(error.Message.find(c.Message), std::string::npos) << error.Message;
    EXPECT_NE(error.File.find("index.txt"), std::string::npos) << error.File;
    EXPECT_NE(error.Describe().find(c.Line > 0 ? "index.txt:" + std::to_string(c.Line) + ": "
                                               : std::string("index.txt: ")),
              std::string::npos)
        << error.Describe();
  }
}

// Windows that exist at once: as many as the limit are taken, one more is
// refused at its line, and a gone window makes room for a new one.
TEST(ReplayFolderTest, WindowsAtOnceAreHeldToTheirLimit) {
  const auto windows = [](int count, int first_id) {
    std::string lines;
    for (int i = 0; i < count; ++i)
      lines += "100 window " + std::to_string(first_id + i) + " 0 0 20 20\n";
    return lines;
  };
  const std::string head = "quorva-replay 1\n0 screen 1366 768\n";
  const std::string full = head + windows(kMaxLiveWindows, 1);
  const struct {
    const char* Name;
    std::string Index;
    int RefusedLine;  // the index line refused at, or 0 when the folder is taken
  } cases[] = {
      {"as many as the limit", full + "200 window 1 5 5 25 25\n", 0},
      {"one more", full + windows(1, kMaxLiveWindows + 1), kMaxLiveWindows + 3},
      {"one more after a gone one", full + "200 gone 7\n300 window 1001 0 0 20 20\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path folder = FreshFolder("live-windows");
    WriteText(folder / "index.txt", c.Index);
    ReadError error;
    const std::optional<Recording> recording = ReadRecording(folder, error);
    EXPECT_EQ(recording.has_value(), c.RefusedLine == 0) << error.Describe();
    if (c.RefusedLine == 0) continue;
    EXPECT_EQ(error.Line, c.RefusedLine);
    EXPECT_NE(error.Message.find("more than 1000 windows at once"), std::string::npos)
        << error.Message;
  }
}

// The index or a picture that is no regular file of the folder: refused by
// its kind before a byte of it is read, and nothing waits on a FIFO.
TEST(ReplayFolderTest, FilesThatAreNoRegularFileOfTheFolderAreRefusedByKind) {
  const struct {
    const char* Name;
    const char* Said;  // after "the index " or "picture p.png: the file "
  } kinds[] = {
      {"directory", "is a directory"},
      {"FIFO", "is a FIFO"},
      {"link to outside", "is a link to outside the folder ("},
      {"link inside", "is a link to other.png, inside the folder; no link is followed"},
      {"link to a device", "is a link to outside the folder (/dev/null)"},
      {"link to /proc/self/mem", "is a link to outside the folder (/proc/self/mem)"},
  };
  const fs::path outside = FreshFolder("outside") / "index.txt";
  WriteText(outside, std::string(kHead) + "200 end\n");
  const auto make = [&outside](const fs::path& at, const std::string& kind) {
    if (kind == "directory") {
      fs::create_directory(at);
    } else if (kind == "FIFO") {
      ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
    } else if (kind == "link to outside") {
      fs::create_symlink(outside, at);
    } else if (kind == "link inside") {
      fs::create_symlink("other.png", at);
    } else if (kind == "link to a device") {
      fs::create_symlink("/dev/null", at);
    } else {
      fs::create_symlink("/proc/self/mem", at);
    }
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.Name);
    {
      const fs::path folder = FreshFolder("kind-index");
      WriteText(folder / "other.png", PngBytes(8, 4));
      make(folder / "index.txt", kind.Name);
      ReadError error;
      EXPECT_FALSE(ReadRecording(folder, error).has_value());
      EXPECT_EQ(error.Line, 0);
      EXPECT_EQ(error.Message.rfind(std::string("the index ") + kind.Said, 0), 0u) << error.Message;
    }
    {
      const fs::path folder = FreshFolder("kind-picture");
      WriteText(folder / "other.png", PngBytes(8, 4));
      WriteText(folder / "index.txt", std::string(kHead) + "200 picture 1 p.png 0 0\n");
      make(folder / "p.png", kind.Name);
      ReadError error;
      EXPECT_FALSE(ReadRecording(folder, error).has_value());
      EXPECT_EQ(error.Line, 4);
      EXPECT_EQ(error.Message.rfind(std::string("picture p.png: the file ") + kind.Said, 0), 0u)
          << error.Message;
    }
  }
}

// A write cut short leaves a last line without its newline: the recording
// holds the lines before it, and says so. A last line without a newline
// that is whole is taken; a bad line that ends in a newline is a fault.
TEST(ReplayFolderTest, CutOffLastLineIsLeftOutAndSaid) {
  const struct {
    const char* Name;
    std::string Tail;
    std::size_t Lines;  // read after the header; 0: refused
    int CutOff;
  } cases[] = {
      {"cut inside its kind", "200 none\n300 pic", 3, 5},
      {"cut inside a picture name", "200 none\n300 picture 1 000001-hand.p", 3, 5},
      {"cut after its time", "200 none\n3", 3, 5},
      {"whole without a newline", "200 none\n300 end", 4, 0},
      {"whole with a CR and no newline", "200 none\r\n300 end\r", 4, 0},
      {"a bad line with its newline", "200 none\n300 pic\n", 0, 0},
      {"a bad line before a cut one", "200 pic\n300 no", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path folder = FreshFolder("cut");
    WriteText(folder / "index.txt", std::string(kHead) + c.Tail);
    ReadError error;
    const std::optional<Recording> recording = ReadRecording(folder, error);
    if (c.Lines == 0) {
      EXPECT_FALSE(recording.has_value());
      EXPECT_NE(error.Message.find("unknown kind of line"), std::string::npos) << error.Message;
      continue;
    }
    ASSERT_TRUE(recording.has_value()) << error.Describe();
    EXPECT_EQ(recording->Lines.size(), c.Lines);
    EXPECT_EQ(recording->CutOffLine, c.CutOff);
  }
}

struct ToolRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

ToolRun RunReplay(const fs::path& folder, const std::string& options = "") {
  const fs::path out = FreshFolder("tool-run") / "replay_out.txt";
  const fs::path err = out.parent_path() / "replay_err.txt";
  const std::string line = std::string(QV_REPLAY_EXE) + " '" + folder.string() + "' " + options +
                           " >" + out.string() + " 2>" + err.string();
  const int raw = std::system(line.c_str());
  return ToolRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::ReadText(out), test::ReadText(err)};
}

// The tool's edge: text from the folder reaches the terminal with its
// control characters escaped, a cut-off index is said, and every refusal
// is one line and exit status 2, never an abort.
TEST(ReplayTool, PrintsFolderTextEscapedAndRefusesInOneLine) {
  const fs::path folder = FreshFolder("tool");
  WriteText(folder / "index.txt",
            std::string(kHead) + "200 stop \x1b[2J\x1b]0;owned\x07 gone\n300 end\n");
  ToolRun run = RunReplay(folder);
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("recording stopped early: \\x1b[2J\\x1b]0;owned\\x07 gone\n"),
            std::string::npos)
      << run.Out;
  EXPECT_EQ(run.Out.find('\x1b'), std::string::npos);

  WriteText(folder / "index.txt", std::string(kHead) + "200 \x1b[2Jclick\n");
  run = RunReplay(folder);
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Err, "replay: cannot read " + (folder / "index.txt").string() +
                         ":4: unknown kind of line '\\x1b[2Jclick'\n");

  WriteText(folder / "index.txt", std::string(kHead) + "200 none\n300 pictu");
  run = RunReplay(folder);
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "replay: " + (folder / "index.txt").string() +
                         ": the last line is cut off; read up to line 4\n");

  fs::remove(folder / "index.txt");
  fs::create_directory(folder / "index.txt");
  run = RunReplay(folder);
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Err, "replay: cannot read " + (folder / "index.txt").string() +
                         ": the index is a directory\n");
}

TEST(ReplayFolderTest, NoIndexIsNoReplayFolder) {
  // The folder exists but is empty, so the failure comes from the absent index and not from an
  // absent folder.
  const fs::path folder = FreshFolder("none");
  ReadError error;
  EXPECT_FALSE(ReadRecording(folder, error).has_value());
  EXPECT_NE(error.Message.find("cannot open the index"), std::string::npos);
}

TEST(ReplayFolderTest, GoodFolderReadsWithItsPictureSizes) {
  const fs::path folder = FreshFolder("good");
  WriteText(folder / "index.txt",
            std::string(kHead) +
                "# a comment, and a blank line\n\n"
                "200 picture 1 000001-hand.png 746 679\r\n"  // touching the bottom right corner
                "200 shown 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0 4,4,4,4,4,4,4,4,4,4,4,4,4,1,1 "
                "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n"
                "900 stop size limit of 200 MB reached\n"
                "1000 end\n");
  WriteText(folder / "000001-hand.png", PngBytes(8, 4));
  ReadError error;
  const std::optional<Recording> recording = ReadRecording(folder, error);
  ASSERT_TRUE(recording.has_value()) << error.Describe();
  EXPECT_EQ(recording->ScreenWidth, 1366);
  EXPECT_EQ(recording->ScreenHeight, 768);
  ASSERT_EQ(recording->Lines.size(), 6u);
  EXPECT_EQ(recording->Lines[2].Number, 6);
  EXPECT_EQ(recording->Lines[2].PictureWidth, 8);
  EXPECT_EQ(recording->Lines[2].PictureHeight, 4);
  EXPECT_EQ(recording->StopReason, "size limit of 200 MB reached");
  EXPECT_TRUE(recording->Ended);
  EXPECT_EQ(recording->EndTime, 1000);
  const ReplayResult result = Replay(*recording);
  EXPECT_FALSE(result.Error.has_value());
  EXPECT_EQ(result.Pictures, 1);
  EXPECT_EQ(result.Final, FreshTallyColumns());
}

TEST(ReplayFolderTest, PictureThatCannotBeDecodedStopsTheReplayNamingTheFile) {
  // A sound header with the pixel data cut off: the reader's check of the
  // header passes, the check of the whole file then refuses it.
  const fs::path folder = FreshFolder("truncated");
  std::string png = PngBytes(40, 20);
  // The signature and the IHDR chunk take the first 33 bytes, so half of the file must still hold
  // them whole for the reader to accept it.
  png.resize(png.size() / 2);
  WriteText(folder / "index.txt", std::string(kHead) + "200 picture 1 cut.png 0 0\n");
  WriteText(folder / "cut.png", png);
  ReadError error;
  const std::optional<Recording> recording = ReadRecording(folder, error);
  // Reading must succeed here, since the reader goes by the header; a failure would mean that the
  // test no longer reaches the decoder.
  ASSERT_TRUE(recording.has_value()) << error.Describe();
  const ReplayResult result = Replay(*recording);
  ASSERT_TRUE(result.Error.has_value());
  // Unlike the reader's errors, a decoding error carries the picture as its file and puts the
  // index line into the message.
  EXPECT_NE(result.Error->File.find("cut.png"), std::string::npos);
  EXPECT_EQ(result.Error->Message,
            "the picture of index line 4: the PNG is cut off inside its IDAT chunk");
}

// The files of the inspector's bad-input table as a replay's picture, on a
// window large enough for every size they declare: each is refused, by the
// reader before the replay starts or by the decoder when the replay comes
// to it, with a one-line reason naming the file. Only a 1 x 1 picture is a
// sound one here: a strip piece of a window.
TEST(ReplayFolderTest, BadPicturesAreRefusedWithOneLine) {
  // Keyed by the name of the bad picture. Each reason is matched as a part of the message, and an
  // empty one marks the picture that must be accepted.
  const std::map<std::string, std::string> reasons = {
      {"empty", "picture p.png: the file is empty"},
      {"text", "picture p.png: not a PNG file (no PNG signature)"},
      {"truncated inside the header", "picture p.png: the PNG ends inside its header (20 bytes)"},
      {"huge header", "picture p.png: 100000 x 100000 pixels: wider than 4096"},
      {"decompression bomb", "the image data unpacks to more than a 800 x 700 picture holds"},
      {"grey", "picture p.png: an 8-bit grey PNG; only 8-bit RGB PNGs are read"},
      {"palette", "picture p.png: an 8-bit palette PNG"},
      {"RGBA", "picture p.png: an 8-bit RGBA PNG"},
      {"16-bit", "picture p.png: a 16-bit RGB PNG"},
      {"1 x 1", ""},
      {"GIF named .png", "picture p.png: a GIF picture, not a PNG"},
      {"PSD named .png", "picture p.png: a Photoshop (PSD) file, not a PNG"},
      {"BMP named .png", "picture p.png: a BMP picture, not a PNG"},
      {"JPEG named .png", "picture p.png: a JPEG picture, not a PNG"},
      {"header larger than its data", "the image data cannot be decoded (not enough pixels)"},
      {"truncated image stream", "the PNG is cut off inside its IDAT chunk"},
      {"16384 wide and 1 high",
       "picture p.png: 16384 x 1 pixels: wider than 4096, the largest "
       "picture a replay takes"},
  };
  for (const test::BadPicture& bad : test::BadPictures(800, 700)) {
    SCOPED_TRACE(bad.Name);
    const fs::path folder = FreshFolder("stranger");
    // The window is 4096 x 4096, the widest a replay picture may be, so that a picture is refused
    // for its own fault and not for reaching past the window.
    WriteText(folder / "index.txt",
              "quorva-replay 1\n0 screen 1366 768\n0 window 1 0 0 4096 4096\n"
              "100 picture 1 p.png 0 0\n300 end\n");
    WriteText(folder / "p.png", bad.Bytes);
    // A picture added to the shared table without a reason here fails with a clear message, before
    // at() would throw.
    ASSERT_EQ(reasons.count(bad.Name), 1u);
    const std::string& reason = reasons.at(bad.Name);
    ReadError error;
    const std::optional<Recording> recording = ReadRecording(folder, error);
    if (recording) {
      // Only a folder that was read can be replayed, so at most one of the two steps sets the
      // error and the checks below need not know which.
      const ReplayResult result = Replay(*recording);
      if (result.Error) error = *result.Error;
    }
    const std::string said = error.Describe();
    if (reason.empty()) {
      // For the sound picture both steps must have left the error untouched.
      EXPECT_TRUE(error.Message.empty()) << said;
      continue;
    }
    EXPECT_NE(error.Message.find(reason), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), std::string::npos) << said;
    // The reader names the index line; the decoder the picture file and
    // the line in its message.
    EXPECT_TRUE(said.find("index.txt:4: picture p.png: ") != std::string::npos ||
                said.find("p.png: the picture of index line 4: ") != std::string::npos)
        << said;
  }
}

// Parsing and formatting must be exact inverses, down to the spacing, for negative window corners
// and for a stop reason with spaces and brackets too.
TEST(ReplayFolderTest, EveryKindOfLineReadsBackAsWritten) {
  const char* const kLines[] = {
      "0 screen 1366 768",
      "100 window 3 -20 -5 734 678",
      "150 none",
      "200 gone 3",
      "250 picture 12 000042-table.png 67 266",
      "300 shown 0,1,0,0,0,0,0,0,0,0,0,0,2,0,1 4,2,4,4,4,4,4,4,4,4,4,4,1,1,0 "
      "0,1,0,0,0,0,0,0,0,0,0,0,1,0,0",
      "350 stop cannot write 000043-hand.png (disk full?)",
      "400 end",
  };
  for (const char* text : kLines) {
    std::string error;
    // ParseLine judges a line by itself, so the picture on window 12 passes although no window 12
    // was opened; order and windows are checked by ReadRecording.
    const std::optional<IndexLine> line = ParseLine(text, error);
    ASSERT_TRUE(line.has_value()) << text << ": " << error;
    EXPECT_EQ(FormatLine(*line), text);
  }
}

}  // namespace
}  // namespace qv::replay

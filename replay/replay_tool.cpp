// replay: runs the counter over a recorded folder (QuorvaCounter.exe
// --record DIR) on the simulated desktop and prints what it shows at the end.
//
//   replay DIR [--json] [--trace] [--states]
//
// --trace prints every change of the columns with its time and cause;
// --json prints the columns, the changes and the comparison with the
// recording as JSON instead of text; --states prints only the columns after
// each change, one line each, in the index's "shown" form (for scripts that
// compare them with what a live run showed).
//
// Exit status: 0 when the replay ran (and, where the recording holds what
// the live counter showed, showed the same), 1 when it showed something
// else than the live counter, 2 when the folder cannot be read (the file
// and line are named, with one line of reason) or the arguments are wrong.
// Nothing ends it otherwise: every failure is caught here and said in one
// line, and text taken from the folder is printed with its control
// characters escaped.
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "recognition/ranks.h"
#include "replay/player.h"
#include "replay/replay_folder.h"
#include "replay/text_join.h"
#include "resources/input_file.h"

namespace {

using namespace qv;
using namespace qv::replay;

constexpr const char* kUsage = "usage: replay DIR [--json] [--trace] [--states]\n";

void PrintText(const Recording& recording, const ReplayResult& result, bool trace) {
  std::printf(
      "replay of %s: screen %d x %d, %.1f s, %d pictures%s\n",
      PrintableText(recording.Folder.string()).c_str(), recording.ScreenWidth,
      recording.ScreenHeight, static_cast<double>(result.EndTime) / 1000.0, result.Pictures,
      recording.StopReason.empty()
          ? ""
          : Join(", recording stopped early: ", PrintableText(recording.StopReason)).c_str());
  if (trace) std::fputs(PrintableText(TraceText(result.Events), true).c_str(), stdout);
  std::fputs(ColumnsText(result.Final).c_str(), stdout);
  const UnnamedCards& unnamed = result.Unnamed;
  if (unnamed.Total() > 0) {
    std::printf(
        "cards seen but not named: %d (dealt hand %d, landlord's cards %d, left %d, right %d)\n",
        unnamed.Total(), unnamed.Dealt, unnamed.Landlord, unnamed.Left, unnamed.Right);
  }
  const std::vector<OverCount> over = OverCounts(result.FinalRound.Counted);
  if (!over.empty()) {
    std::string cards;
    for (const OverCount& o : over)
      cards += Join(cards.empty() ? "" : ", ", o.Counted, " x ", CardName(o.Card));
    std::printf("counted more often than a deck holds: %s (a card misread or counted twice)\n",
                cards.c_str());
  }
  if (!result.RecordedStates.empty()) {
    if (result.RecordedMatches) {
      std::printf("the live counter showed the same %zu changes\n",
                  result.RecordedStates.size() - 1);
    } else {
      std::printf("the live counter showed otherwise: %s\n",
                  PrintableText(result.RecordedMismatch).c_str());
    }
  }
}

// A refusal: one line on standard error, exit status 2.
int Refuse(const std::string& text) {
  std::fprintf(stderr, "replay: %s\n", PrintableText(text).c_str());
  return 2;
}

int Run(int argc, char** argv) {
  std::string folder;
  bool json = false;
  bool trace = false;
  bool states = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--json") {
      json = true;
    } else if (arg == "--trace") {
      trace = true;
    } else if (arg == "--states") {
      states = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "replay: unknown option %s\n%s", PrintableText(arg).c_str(), kUsage);
      return 2;
    } else if (folder.empty()) {
      folder = arg;
    } else {
      std::fprintf(stderr, "replay: one folder only\n%s", kUsage);
      return 2;
    }
  }
  if (folder.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  ReadError error;
  const std::optional<Recording> recording = ReadRecording(folder, error);
  if (!recording) return Refuse("cannot read " + error.Describe());
  if (recording->CutOffLine > 0) {
    std::fprintf(stderr, "replay: %s: the last line is cut off; read up to line %d\n",
                 PrintableText(PathText(IndexPath(recording->Folder))).c_str(),
                 recording->CutOffLine - 1);
  }
  const ReplayResult result = Replay(*recording);
  if (result.Error) return Refuse("cannot read " + result.Error->Describe());
  if (states) {
    for (const TallyColumns& c : result.States) {
      IndexLine line;
      line.Kind = LineKind::kShown;
      line.Shown = c;
      // "0 shown L U R": the time is the trace's business.
      std::printf("%s\n", FormatLine(line).substr(2).c_str());
    }
  } else if (json) {
    std::fputs(JsonText(*recording, result).c_str(), stdout);
  } else {
    PrintText(*recording, result, trace);
  }
  return result.RecordedMatches ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The edge of the tool: whatever a folder makes go wrong ends here, in
  // one line and exit status 2, never in an abort.
  const std::string folder = argc > 1 ? argv[argc - 1] : "";
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    return Refuse("cannot read " + folder + ": out of memory");
  } catch (const std::exception& e) {
    return Refuse("cannot read " + folder + ": " + e.what());
  } catch (...) {
    return Refuse("cannot read " + folder + ": an unknown failure");
  }
}

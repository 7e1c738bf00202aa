// inspect: what the counter reads in a screenshot, and why.
//
//   inspect SCREENSHOT.png [--json] [--annotate OUT.png] [--features]
//           [--window L,T,R,B] [--pitch N] [--ref-height N]
//
// Exit status: 0 when some part was read, 1 when nothing was (the reason is
// printed), 2 when a file is refused (the reason is printed on one line: no
// regular file, not an 8-bit RGB PNG, a size no game window or screen has,
// damaged; a sidecar too large or out of range), OUT.png cannot be written,
// or the arguments are wrong. Nothing ends it otherwise: every failure is
// caught here and said in one line.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>

#include "capture/strips.h"
#include "resources/input_file.h"
#include "resources/picture_reader.h"
#include "resources/png_io.h"
#include "resources/replace_file.h"
#include "tools/inspect/inspect.h"
#include "tools/inspect/inspect_json.h"
#include "tools/inspect/sidecar.h"

namespace {

using namespace qv;
using namespace qv::inspect;

constexpr const char* kUsage =
    "usage: inspect SCREENSHOT.png [--json] [--annotate OUT.png] [--features]\n"
    "               [--window L,T,R,B] [--pitch N] [--ref-height N]\n"
    "A picture of 701..899 x 601..799 pixels is a game window; any other is a whole\n"
    "screen, whose game window rectangle comes from --window or from a sidecar\n"
    "SCREENSHOT.json with a \"window\": [L, T, R, B] entry (Right/Bottom one past).\n";

int Usage(const std::string& problem) {
  std::fprintf(stderr, "inspect: %s\n%s", PrintableText(problem).c_str(), kUsage);
  return 2;
}

// A refused file: "inspect: FILE: reason" on one line, exit status 2.
int Refuse(const std::string& file, const std::string& reason) {
  std::fprintf(stderr, "inspect: %s: %s\n", PrintableText(file).c_str(),
               PrintableText(reason).c_str());
  return 2;
}

bool ParseInt(const std::string& text, int& value) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < -kMaxWindowCoordinate || v > kMaxWindowCoordinate) {
    return false;
  }
  value = static_cast<int>(v);
  return true;
}

bool ParseRect(const std::string& text, Rect& rect) {
  int v[4];
  std::size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = text.find(',', start);
    if ((i < 3) != (comma != std::string::npos)) return false;
    if (!ParseInt(text.substr(start, comma == std::string::npos ? comma : comma - start), v[i])) {
      return false;
    }
    start = comma + 1;
  }
  rect = Rect{v[0], v[1], v[2], v[3]};
  return IsWindowRect(v[0], v[1], v[2], v[3]);
}

// nlohmann's indented form puts every number on a line of its own; lists of
// plain values (features, scores, rectangles) read better on one line.
std::string CompactLists(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      out += c;
      if (c == '\\' && i + 1 < text.size()) {
        out += text[++i];
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    const std::size_t close = c == '[' ? text.find_first_of("]{[\"", i + 1) : std::string::npos;
    if (close == std::string::npos || text[close] != ']') {
      in_string = c == '"';
      out += c;
      continue;
    }
    out += '[';
    for (std::size_t k = i + 1; k < close; ++k) {
      if (text[k] == ',') {
        out += ", ";
      } else if (text[k] != ' ' && text[k] != '\n') {
        out += text[k];
      }
    }
    out += ']';
    i = close;
  }
  return out;
}

// A screenshot is the game window itself or a screen holding it, and no
// screen is larger than 8192 pixels a side.
PictureLimits ScreenshotLimits() {
  PictureLimits limits;
  limits.MinWidth = kSmallestTableWidth;
  limits.MinHeight = kSmallestTableHeight;
  limits.MinName = "the smallest game window";
  limits.MaxWidth = kLargestPictureSide;
  limits.MaxHeight = kLargestPictureSide;
  limits.MaxName = "the largest screen inspect takes";
  return limits;
}

std::string NothingRead(const Reading& r) {
  if (!r.WindowFound) return r.Problem;
  return "dealt hand: " + r.Hand.Problem + "; landlord's cards: " + r.Landlord.Problem +
         "; left play: " + r.Left.Problem + "; right play: " + r.Right.Problem;
}

int Run(int argc, char** argv) {
  std::string png, annotate;
  bool json = false, features = false;
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--json") {
      json = true;
    } else if (arg == "--features") {
      features = true;
    } else if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--annotate" && has_value) {
      annotate = argv[++i];
    } else if (arg == "--window" && has_value) {
      Rect rect;
      if (!ParseRect(argv[++i], rect)) return Usage("--window needs L,T,R,B with R > L and B > T");
      options.Window = rect;
    } else if (arg == "--pitch" && has_value) {
      if (!ParseInt(argv[++i], options.Pitch) || options.Pitch <= 0) {
        return Usage("--pitch needs a positive number");
      }
    } else if (arg == "--ref-height" && has_value) {
      if (!ParseInt(argv[++i], options.RefGlyphHeight) || options.RefGlyphHeight <= 0) {
        return Usage("--ref-height needs a positive number");
      }
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage("unknown option or missing value: " + arg);
    } else if (png.empty()) {
      png = arg;
    } else {
      return Usage("one screenshot at a time");
    }
  }
  if (png.empty()) return Usage("no screenshot given");

  // The screenshot named on the command line may be a link (the user's own
  // choice); what it names must be a regular file.
  InputRule screenshot_rule;
  screenshot_rule.Links = LinkRule::kFollow;
  PixelImage picture;
  std::string reason;
  if (!ReadPicture(std::filesystem::path(png), ScreenshotLimits(), picture, reason,
                   screenshot_rule)) {
    return Refuse(png, reason);
  }
  // OUT.png may not be the screenshot, by its name or through a link:
  // refused before anything is read or written.
  const FileIdentity input = IdentityOf(std::filesystem::path(png));
  if (!annotate.empty() && (annotate == png || ReachesFile(annotate, input))) {
    return Refuse(annotate, "is the screenshot being read; the annotation needs another name");
  }
  // Nor a directory, a FIFO or a device: said before the reading, not after.
  if (!annotate.empty() && !MayReplace(annotate, input, reason)) return Refuse(annotate, reason);
  if (!options.Window && !IsWindowPicture(picture.Width(), picture.Height())) {
    const std::filesystem::path sidecar = SidecarPath(png);
    std::optional<Rect> rect;
    if (!ReadSidecar(sidecar, rect, reason)) return Refuse(PathText(sidecar), reason);
    if (rect) options.Window = *rect;
  }

  const Reading reading = Inspect(picture, options);
  if (json) {
    std::cout << CompactLists(ToJson(reading).dump(2)) << "\n";
  } else {
    std::cout << FormatReading(reading, features);
  }
  if (!annotate.empty() && !WritePng(annotate, Annotate(picture, reading), reason, input)) {
    return Refuse(annotate, reason);
  }
  if (!reading.AnyRead()) {
    std::fprintf(stderr, "inspect: nothing read: %s\n", NothingRead(reading).c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The edge of the tool: whatever a file makes go wrong ends here, in one
  // line and exit status 2, never in an abort.
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("inspect: out of memory\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "inspect: %s\n", PrintableText(e.what()).c_str());
  } catch (...) {
    std::fputs("inspect: an unknown failure\n", stderr);
  }
  return 2;
}

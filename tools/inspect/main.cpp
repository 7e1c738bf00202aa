// inspect: what the counter reads in a screenshot, and why.
//
//   inspect SCREENSHOT.png [--json] [--annotate OUT.png] [--features]
//           [--window L,T,R,B] [--pitch N] [--ref-height N]
//
// Exit status: 0 when some part was read, 1 when nothing was (the reason is
// printed), 2 when the file is refused (the reason is printed on one line:
// not an 8-bit RGB PNG, a size no game window or screen has, damaged) or the
// arguments are wrong.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "capture/strips.h"
#include "resources/picture_reader.h"
#include "resources/png_io.h"
#include "tools/inspect/inspect.h"
#include "tools/inspect/inspect_json.h"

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
  std::fprintf(stderr, "inspect: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

bool ParseInt(const std::string& text, int& value) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < -1000000 || v > 1000000) return false;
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
  return rect.Right > rect.Left && rect.Bottom > rect.Top;
}

// The window rectangle of a sidecar SCREENSHOT.json, when it has one.
bool SidecarWindow(const std::string& png_path, Rect& rect) {
  std::string path = png_path;
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0)
    path.resize(path.size() - 4);
  std::ifstream in(path + ".json");
  if (!in) return false;
  const nlohmann::json sidecar = nlohmann::json::parse(in, nullptr, false);
  if (sidecar.is_discarded() || !sidecar.contains("window")) return false;
  const nlohmann::json& w = sidecar["window"];
  if (!w.is_array() || w.size() != 4) return false;
  for (const auto& v : w) {
    if (!v.is_number_integer()) return false;
  }
  rect = Rect{w[0].get<int>(), w[1].get<int>(), w[2].get<int>(), w[3].get<int>()};
  return true;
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

}  // namespace

int main(int argc, char** argv) {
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

  PixelImage picture;
  std::string reason;
  if (!ReadPicture(std::filesystem::path(png), ScreenshotLimits(), picture, reason)) {
    std::fprintf(stderr, "inspect: %s: %s\n", png.c_str(), reason.c_str());
    return 2;
  }
  if (!options.Window && !IsWindowPicture(picture.Width(), picture.Height())) {
    Rect rect;
    if (SidecarWindow(png, rect)) options.Window = rect;
  }

  const Reading reading = Inspect(picture, options);
  if (json) {
    std::cout << CompactLists(ToJson(reading).dump(2)) << "\n";
  } else {
    std::cout << FormatReading(reading, features);
  }
  if (!annotate.empty() && !WritePng(annotate, Annotate(picture, reading))) {
    std::fprintf(stderr, "inspect: cannot write %s\n", annotate.c_str());
    return 2;
  }
  if (!reading.AnyRead()) {
    std::fprintf(stderr, "inspect: nothing read: %s\n", NothingRead(reading).c_str());
    return 1;
  }
  return 0;
}

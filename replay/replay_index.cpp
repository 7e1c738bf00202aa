/*
 * Translates between one line of index text and an IndexLine, in both directions, keeping nothing
 * from one call to the next. ParseLine splits the text at blanks, reads the time and the kind, and
 * lets the kind decide how many fields must follow and in what ranges. FormatLine writes the same
 * forms but checks no values, so a change to a line's form has to be made in both.
 */
#include "replay/replay_index.h"

#include "replay/text_join.h"

#include <charconv>
#include <vector>

namespace qv::replay {

namespace {

// Runs of spaces and tabs separate fields once, so "0  none " gives "0" and "none". The fields are
// views into `text`, which must outlive them.
std::vector<std::string_view> SplitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
      ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t')
      ++i;
    // After trailing blanks `start` is already the end of the text; without this test an empty
    // field would be added and upset the field counts.
    if (i > start) fields.push_back(text.substr(start, i - start));
  }
  return fields;
}

bool ParseNumber(std::string_view field, std::int64_t low, std::int64_t high, std::int64_t& value) {
  std::int64_t v = 0;
  const char* end = field.data() + field.size();
  const auto [ptr, ec] = std::from_chars(field.data(), end, v);
  // from_chars reports an empty field, a leading '+' and an overflow through `ec`; `ptr` short of
  // the end catches trailing characters, as in "12x". `value` changes only on success.
  if (ec != std::errc() || ptr != end || v < low || v > high) return false;
  value = v;
  return true;
}

// The cast loses nothing as long as `low` and `high` themselves fit an int, so callers must pass
// such limits.
bool ParseInt(std::string_view field, std::int64_t low, std::int64_t high, int& value) {
  std::int64_t v = 0;
  if (!ParseNumber(field, low, high, v)) return false;
  value = static_cast<int>(v);
  return true;
}

// 15 comma-separated counts.
bool ParseColumn(std::string_view field, std::array<int, 15>& column) {
  for (std::size_t k = 0; k < column.size(); ++k) {
    const std::size_t comma = field.find(',');
    const bool last = k + 1 == column.size();
    // A comma must follow each count but the last. With 14 counts the 14th has no comma and fails;
    // with 16 the 15th still has one and fails. Earlier counts are already stored in `column` by
    // then.
    if (last != (comma == std::string_view::npos)) return false;
    if (!ParseInt(field.substr(0, comma), -kMaxShownCount, kMaxShownCount, column[k])) {
      return false;
    }
    if (!last) field.remove_prefix(comma + 1);
  }
  return true;
}

// No blanks between the counts: SplitFields would break the column into several fields.
std::string FormatColumn(const std::array<int, 15>& column) {
  std::string text;
  for (std::size_t k = 0; k < column.size(); ++k) {
    if (k > 0) text += ',';
    text += std::to_string(column[k]);
  }
  return text;
}

std::optional<IndexLine> Fail(std::string& error, std::string message) {
  error = std::move(message);
  return std::nullopt;
}

}  // namespace

bool IsPictureFileName(std::string_view name) {
  constexpr std::string_view kSuffix = ".png";
  if (name.size() <= kSuffix.size() || name.size() > 64 || name.front() == '.') return false;
  // The comparison minds case: "a.PNG" is refused.
  if (name.substr(name.size() - kSuffix.size()) != kSuffix) return false;
  // Blanks are outside this set as well, which keeps a name a single field of its line.
  for (const char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.';
    if (!plain) return false;
  }
  return true;
}

std::string FormatLine(const IndexLine& line) {
  const std::int64_t t = line.Time;
  switch (line.Kind) {
    case LineKind::kScreen:
      return Join(t, " screen ", line.Width, " ", line.Height);
    case LineKind::kWindow:
      return Join(t, " window ", line.Window, " ", line.Bounds.Left, " ", line.Bounds.Top, " ",
                  line.Bounds.Right, " ", line.Bounds.Bottom);
    case LineKind::kNone:
      return Join(t, " none");
    case LineKind::kGone:
      return Join(t, " gone ", line.Window);
    case LineKind::kPicture:
      return Join(t, " picture ", line.Window, " ", line.File, " ", line.X, " ", line.Y);
    case LineKind::kShown:
      // The tool's --states output cuts the first two characters, "0 ", off a shown line with time
      // 0, so the time and one space must stay in front.
      return Join(t, " shown ", FormatColumn(line.Shown.Left), " ", FormatColumn(line.Shown.Unseen),
                  " ", FormatColumn(line.Shown.Right));
    case LineKind::kStop:
      return Join(t, " stop ", line.Reason);
    case LineKind::kEnd:
      return Join(t, " end");
  }
  return Join(t);
}

std::optional<IndexLine> ParseLine(std::string_view text, std::string& error) {
  // ReadRecording reads one character more than this to leave room for a CR, so a line that is one
  // too long and has no CR is refused here.
  if (text.size() > kMaxLineLength) return Fail(error, "line too long");
  const std::vector<std::string_view> f = SplitFields(text);
  if (f.size() < 2) return Fail(error, "expected a time and a kind of line");
  IndexLine line;
  if (!ParseNumber(f[0], 0, kMaxTime, line.Time)) {
    return Fail(error, Join("time '", f[0], "' is not a whole number of ms from 0 to ", kMaxTime));
  }
  const std::string_view kind = f[1];
  // The count includes the time and the kind: a screen line with its two sides has 4 fields.
  const auto count = [&](std::size_t n) { return f.size() == n; };

  if (kind == "screen") {
    if (!count(4)) return Fail(error, "screen: expected width and height");
    line.Kind = LineKind::kScreen;
    if (!ParseInt(f[2], 1, kMaxScreenSide, line.Width) ||
        !ParseInt(f[3], 1, kMaxScreenSide, line.Height)) {
      return Fail(error,
                  Join("screen size out of range (1 to ", kMaxScreenSide, " pixels a side)"));
    }
    return line;
  }
  if (kind == "window") {
    if (!count(7)) return Fail(error, "window: expected an id and L T R B");
    line.Kind = LineKind::kWindow;
    if (!ParseInt(f[2], 1, kMaxWindowId, line.Window)) return Fail(error, "window: bad id");
    int v[4];
    for (int i = 0; i < 4; ++i) {
      if (!ParseInt(f[3 + i], -kMaxCoordinate, kMaxCoordinate, v[i])) {
        return Fail(error, Join("window: coordinate '", f[3 + i], "' out of range"));
      }
    }
    line.Bounds = Rect{v[0], v[1], v[2], v[3]};
    // Coordinates within range can still lie 2,000,000 apart or in the wrong order, so the sides
    // get their own check. 306 to 1060 gives a width of 754.
    const std::int64_t w = std::int64_t{v[2]} - v[0];
    const std::int64_t h = std::int64_t{v[3]} - v[1];
    if (w <= 0 || h <= 0 || w > kMaxWindowSide || h > kMaxWindowSide) {
      return Fail(error, Join("window: size ", w, " x ", h, " out of range (1 to ", kMaxWindowSide,
                              " pixels a side)"));
    }
    return line;
  }
  if (kind == "none") {
    if (!count(2)) return Fail(error, "none: nothing may follow");
    line.Kind = LineKind::kNone;
    return line;
  }
  if (kind == "gone") {
    if (!count(3)) return Fail(error, "gone: expected a window id");
    line.Kind = LineKind::kGone;
    if (!ParseInt(f[2], 1, kMaxWindowId, line.Window)) return Fail(error, "gone: bad id");
    return line;
  }
  if (kind == "picture") {
    if (!count(6)) return Fail(error, "picture: expected a window id, a file and X Y");
    line.Kind = LineKind::kPicture;
    if (!ParseInt(f[2], 1, kMaxWindowId, line.Window)) return Fail(error, "picture: bad id");
    if (!IsPictureFileName(f[3])) {
      return Fail(error, Join("picture: '", f[3], "' is not a plain .png file name of the folder"));
    }
    line.File = std::string(f[3]);
    // Offsets count from the window's own corner, hence no negatives. Whether the picture fits is
    // left to IndexChecker, which knows the window.
    if (!ParseInt(f[4], 0, kMaxWindowSide, line.X) || !ParseInt(f[5], 0, kMaxWindowSide, line.Y)) {
      return Fail(error, Join("picture: offset out of range (0 to ", kMaxWindowSide, ")"));
    }
    return line;
  }
  if (kind == "shown") {
    if (!count(5)) return Fail(error, "shown: expected three columns of 15 counts");
    line.Kind = LineKind::kShown;
    if (!ParseColumn(f[2], line.Shown.Left) || !ParseColumn(f[3], line.Shown.Unseen) ||
        !ParseColumn(f[4], line.Shown.Right)) {
      return Fail(error, "shown: a column is not 15 comma-separated counts");
    }
    return line;
  }
  if (kind == "stop") {
    line.Kind = LineKind::kStop;
    // The reason is cut from the whole text, not from the fields, to keep its inner blanks. The
    // time was parsed as a number, so the first "stop" is the kind itself. In "183000 stop size
    // limit" it is at 7, and the reason starts after the blank at 11. An empty reason is accepted.
    const std::size_t at = text.find("stop");
    std::string_view reason = text.substr(at + 4);
    while (!reason.empty() && (reason.front() == ' ' || reason.front() == '\t'))
      reason.remove_prefix(1);
    line.Reason = std::string(reason);
    return line;
  }
  if (kind == "end") {
    if (!count(2)) return Fail(error, "end: nothing may follow");
    line.Kind = LineKind::kEnd;
    return line;
  }
  return Fail(error, Join("unknown kind of line '", kind, "'"));
}

}  // namespace qv::replay

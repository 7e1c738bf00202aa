// Arbitrary bytes as the inspector's sidecar (tools/inspect/sidecar.h): the
// JSON parsed and its "window" entry checked, as the inspector reads a
// SCREENSHOT.json that came with a stranger's screenshot.
//
// What is promised: a window comes out only within the range --window takes
// (each coordinate within ±1,000,000, Right > Left, Bottom > Top), so that
// no sum or difference of its coordinates overflows an int; a refusal is one
// line of printable text; nothing else ends a run (an exception escaping is
// an abort here) and no run takes more than its input's bounded size allows
// (libFuzzer's -timeout and -rss_limit_mb). Inputs longer than the
// sidecar's size limit are cut to it, as the reader refuses them unread.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "resources/input_file.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tools/inspect/sidecar.h"

namespace qv::fuzz {

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

int FuzzSidecar(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data),
                               std::min(size, inspect::kMaxSidecarBytes));
  std::optional<Rect> window = Rect{1, 2, 3, 4};
  std::string reason;
  const bool read = inspect::ParseSidecar(bytes, window, reason);
  if (read) {
    Check(reason.empty());
    if (window) {
      Check(inspect::IsWindowRect(window->Left, window->Top, window->Right, window->Bottom));
      Check(std::int64_t{window->Right} - window->Left <= 2 * inspect::kMaxWindowCoordinate);
    }
  } else {
    Check(!window.has_value());
    Check(!reason.empty() && reason.find('\n') == std::string::npos);
    Check(PrintableText(reason) == reason);
  }
  return 0;
}

}  // namespace qv::fuzz

#ifdef QV_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return qv::fuzz::FuzzSidecar(data, size);
}
#endif

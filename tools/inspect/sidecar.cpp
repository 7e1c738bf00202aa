/*
 * Finds and reads the JSON file beside a screenshot that may give the game window's rectangle.
 * ReadSidecar loads a bounded number of bytes and hands them to ParseSidecar, which checks the
 * shape and then asks IsWindowRect about the values. True with an empty window means that no
 * rectangle was given; false means that the file is refused, with the reason set.
 */
#include "tools/inspect/sidecar.h"

#include <nlohmann/json.hpp>

#include "resources/input_file.h"

namespace qv::inspect {

namespace fs = std::filesystem;

// Takes 64-bit values so that the range is tested before anything is narrowed to int. Equal edges
// fail: 5, 5, 5, 9 has no width.
bool IsWindowRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
  const auto in_range = [](std::int64_t v) {
    return v >= -kMaxWindowCoordinate && v <= kMaxWindowCoordinate;
  };
  return in_range(left) && in_range(top) && in_range(right) && in_range(bottom) && right > left &&
         bottom > top;
}

fs::path SidecarPath(const fs::path& screenshot) {
  fs::path path = screenshot;
  // The match is case-sensitive: a.png gives a.json, but a.PNG gives a.PNG.json.
  if (path.extension() == ".png") return path.replace_extension(".json");
  path += ".json";
  return path;
}

bool ParseSidecar(std::string_view bytes, std::optional<Rect>& window, std::string& reason) {
  window.reset();
  nlohmann::json sidecar;
  try {
    sidecar = nlohmann::json::parse(bytes.begin(), bytes.end());
  } catch (const nlohmann::json::parse_error& e) {
    reason = "is not JSON (a fault at byte " + std::to_string(e.byte) + ")";
    return false;
  } catch (const nlohmann::json::out_of_range&) {
    // A number beyond a double's range: 1e400.
    reason = "holds a number too large for any JSON reader";
    return false;
  } catch (const nlohmann::json::exception&) {
    reason = "is not JSON";
    return false;
  }
  if (!sidecar.is_object()) {
    reason = "is no JSON object";
    return false;
  }
  const auto entry = sidecar.find("window");
  if (entry == sidecar.end()) return true;
  const nlohmann::json& w = *entry;
  const char* const kShape = "has a \"window\" that is not [L, T, R, B], four whole numbers";
  if (!w.is_array() || w.size() != 4) {
    reason = kShape;
    return false;
  }
  std::int64_t v[4];
  for (std::size_t i = 0; i < 4; ++i) {
    // Unsigned comes first because is_number_integer also holds for unsigned values, and a huge
    // one read as int64 would wrap. One past the limit stands in for it, so IsWindowRect refuses
    // it.
    if (w[i].is_number_unsigned()) {
      // Beyond int64's range a number is out of range anyway.
      const std::uint64_t u = w[i].get<std::uint64_t>();
      v[i] = u > static_cast<std::uint64_t>(kMaxWindowCoordinate) ? kMaxWindowCoordinate + 1
                                                                  : static_cast<std::int64_t>(u);
    } else if (w[i].is_number_integer()) {
      v[i] = w[i].get<std::int64_t>();
    } else {
      // Fractions end here, even 10.0, which the parser keeps as a float.
      reason = kShape;
      return false;
    }
  }
  if (!IsWindowRect(v[0], v[1], v[2], v[3])) {
    reason = "has a \"window\" [" + w[0].dump() + ", " + w[1].dump() + ", " + w[2].dump() + ", " +
             w[3].dump() + "] out of range: each coordinate from -" +
             std::to_string(kMaxWindowCoordinate) + " to " + std::to_string(kMaxWindowCoordinate) +
             ", R > L and B > T";
    return false;
  }
  window = Rect{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                static_cast<int>(v[3])};
  return true;
}

bool ReadSidecar(const fs::path& path, std::optional<Rect>& window, std::string& reason) {
  window.reset();
  InputRule rule;
  rule.Links = LinkRule::kRefuse;
  std::string bytes;
  if (!ReadSmallFile(path, rule, kMaxSidecarBytes, "bytes a sidecar may hold", bytes, reason)) {
    // No sidecar is no fault: the window may come from elsewhere.
    if (reason == kMissingFile) {
      reason.clear();
      return true;
    }
    return false;
  }
  return ParseSidecar(bytes, window, reason);
}

}  // namespace qv::inspect

// The sidecar of a whole-screen screenshot: SCREENSHOT.json beside
// SCREENSHOT.png, whose "window": [L, T, R, B] gives the game window's outer
// rectangle (Right and Bottom one past). A file from outside like the
// picture: a regular file beside it, never reached through a link, of at
// most kMaxSidecarBytes, and a rectangle within the range that --window
// takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "imaging/pixel_image.h"

namespace qv::inspect {

// A sidecar holds a few entries (the window, a reading's ranks): 64 KiB is
// a hundred times what one needs.
inline constexpr std::size_t kMaxSidecarBytes = 64 * 1024;
// The coordinates a window rectangle may have, in --window as in a sidecar:
// far beyond any screen, far inside int.
inline constexpr std::int64_t kMaxWindowCoordinate = 1'000'000;

// Whether L, T, R, B make a window rectangle: each within
// ±kMaxWindowCoordinate, R > L and B > T.
bool IsWindowRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);

// The sidecar's name for a screenshot: its name with ".png" (when it ends
// so) replaced by ".json".
std::filesystem::path SidecarPath(const std::filesystem::path& screenshot);

// The window rectangle of a sidecar's bytes: true with `window` set when it
// has one, true with `window` empty when the object has no "window" entry,
// false with `reason` (one line, a predicate to follow the file's name)
// when the bytes are no JSON object or the entry is not a window rectangle.
bool ParseSidecar(std::string_view bytes, std::optional<Rect>& window, std::string& reason);

// The same for the file at `path`: true with `window` empty when there is
// none; false with `reason` when it is no regular file beside the
// screenshot (a directory, a FIFO, a link...), is larger than
// kMaxSidecarBytes, or ParseSidecar refuses it.
bool ReadSidecar(const std::filesystem::path& path, std::optional<Rect>& window,
                 std::string& reason);

}  // namespace qv::inspect

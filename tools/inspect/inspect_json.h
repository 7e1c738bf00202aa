// The reading as JSON: one object with the keys "hand", "landlord", "left"
// and "right", each a list of cards (empty when that part was not read); a
// card is {"slot", "edge_x", "glyph_rect": [left, top, right, bottom],
// "glyph_size": [width, height], "joker": 0|14|15, "features": 40 values or
// null, "scores": 13 values or null, "rank": 1..15 or null}. Coordinates are
// strip pixels. Beside them: "picture", "window", "strips", "state" and
// "problems" (why each part that was not read was not).
#pragma once

#include <nlohmann/json.hpp>

#include "tools/inspect/inspect.h"

namespace qv::inspect {

nlohmann::json ToJson(const Reading& reading);

}  // namespace qv::inspect

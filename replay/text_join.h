// Builds a message from pieces by appending them one after the other.
// (GCC 12 at -O3 warns, wrongly, about `"text" + std::to_string(n)`; this
// also reads better with many pieces.)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace qv::replay {

template <typename... Pieces>
std::string Join(const Pieces&... pieces) {
  std::string text;
  const auto append = [&text](const auto& piece) {
    using Piece = std::decay_t<decltype(piece)>;
    if constexpr (std::is_integral_v<Piece> && !std::is_same_v<Piece, char>) {
      text += std::to_string(piece);
    } else {
      text += piece;
    }
  };
  (append(pieces), ...);
  return text;
}

}  // namespace qv::replay

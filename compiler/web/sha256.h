// SHA-256 of a text, for the hashes that name the page's own script and style.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quom::web {

std::array<std::uint8_t, 32> Sha256(std::string_view bytes);

}  // namespace quom::web

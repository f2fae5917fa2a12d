// Code page 437 <-> Unicode, beyond what platform.h declares.
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

// The CP437 code (128-255) whose glyph is this character, if there is one.
// Codes below 128 are not searched: there the character is plain ASCII.
std::optional<std::uint8_t> unicode_to_cp437(char32_t c);

}  // namespace pc

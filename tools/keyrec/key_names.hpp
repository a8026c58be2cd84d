#pragma once
// Names of the extended keys the player acts on, by scan code.

#include <cstdint>
#include <optional>
#include <string_view>

namespace keyrec {

// Matches the name without regard to case ("left", "Left", "LEFT").
std::optional<std::uint8_t> scanCodeOfKeyName(std::string_view name);

// The usual spelling of the key with this scan code, or nothing for a code without a name.
std::optional<std::string_view> keyNameOfScanCode(std::uint8_t scanCode);

}  // namespace keyrec

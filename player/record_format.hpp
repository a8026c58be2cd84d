#pragma once
// The recording appended to the player's program file, as the player reads it and keyrec writes
// it: two-byte records (character code, attribute byte), then a 4-byte trailer holding the
// recording's length L in bytes, least significant byte first. The recording starts at
// F - 4 - L, F being the file's size.

#include <cstddef>
#include <cstdint>

#include "pc/keyboard.hpp"

namespace player {

inline constexpr std::size_t kRecordBytes = 2;
// Counted in 32 bits, as the player takes its file's size.
inline constexpr std::uint32_t kTrailerBytes = 4;

// Character codes with a meaning of their own; every other code is a typed character.
inline constexpr std::uint8_t kEndRecord = 27;
inline constexpr std::uint8_t kExtendedPair = 0;  // the next record's code is a scan code
inline constexpr std::uint8_t kBackspace = pc::kKeyBackspace;
inline constexpr std::uint8_t kLineEnd = pc::kKeyEnter;

}  // namespace player

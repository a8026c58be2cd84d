#pragma once
// A recording is a sequence of two-byte records: a character code and a text attribute byte.
// The player treats four codes as controls; every other code is a character typed in the colours
// of its attribute byte. The format is the player's (player/record_format.hpp).

#include <cstdint>
#include <span>
#include <vector>

#include "player/record_format.hpp"

namespace keyrec {

inline constexpr std::uint8_t kExtendedKeyCode = player::kExtendedPair;
inline constexpr std::uint8_t kBackspaceCode = player::kBackspace;
inline constexpr std::uint8_t kLineEndCode = player::kLineEnd;
inline constexpr std::uint8_t kEndCode = player::kEndRecord;

// The colours a source starts with until it names others: light grey on black.
inline constexpr std::uint8_t kDefaultAttribute = 7;

using player::kRecordBytes;

struct Record {
  std::uint8_t code = 0;
  std::uint8_t attribute = kDefaultAttribute;
  friend bool operator==(const Record&, const Record&) = default;
};

constexpr bool isControlCode(std::uint8_t code) {
  return code == kExtendedKeyCode || code == kBackspaceCode || code == kLineEndCode ||
         code == kEndCode;
}

std::vector<std::uint8_t> recordBytes(std::span<const Record> records);

// Throws RecordingError when the byte count is odd.
std::vector<Record> recordsFromBytes(std::span<const std::uint8_t> bytes);

}  // namespace keyrec

#pragma once
// A recording is a sequence of two-byte records: a character code and a text attribute byte.
// The player treats four codes as controls; every other code is a character typed in the colours
// of its attribute byte.

#include <cstdint>
#include <span>
#include <vector>

namespace keyrec {

inline constexpr std::uint8_t kExtendedKeyCode = 0;  // the next record's code is a scan code
inline constexpr std::uint8_t kBackspaceCode = 8;
inline constexpr std::uint8_t kLineEndCode = 13;
inline constexpr std::uint8_t kEndCode = 27;

// The colours a source starts with until it names others: light grey on black.
inline constexpr std::uint8_t kDefaultAttribute = 7;

inline constexpr std::size_t kRecordBytes = 2;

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

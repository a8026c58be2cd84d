#pragma once
// The byte classes of the terminal's escape sequences (ECMA-48), shared by the key decoder and
// the reading of the start-up probe's replies.

#include <cstddef>
#include <string_view>

namespace pc::terminal {

constexpr char kEsc = '\x1b';
// The string terminator that ends a control string (ESC P ... ESC \).
constexpr std::string_view kStringTerminator = "\x1b\\";

// A control string longer than this is no reply of a terminal's.
constexpr std::size_t kLongestReply = 256;

constexpr bool isParameterByte(char byte) {
  return byte >= 0x30 && byte <= 0x3F;
}
constexpr bool isIntermediateByte(char byte) {
  return byte >= 0x20 && byte <= 0x2F;
}
constexpr bool isFinalByte(char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

}  // namespace pc::terminal

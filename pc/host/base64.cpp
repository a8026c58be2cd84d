/*
 * Encodes bytes as padded Base64, three bytes to four digits; empty input gives an empty string.
 */
#include "pc/host/base64.hpp"

#include <algorithm>

namespace pc {

std::string base64(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
    std::uint32_t group = static_cast<std::uint32_t>(bytes[at]) << 16;
    if (count > 1) group |= static_cast<std::uint32_t>(bytes[at + 1]) << 8;
    if (count > 2) group |= bytes[at + 2];
    for (std::size_t digit = 0; digit < 4; ++digit) {
      // A group of count bytes fills count + 1 digits, the rest being padding: the single byte
      // 0x4D gives "TQ==".
      out += digit <= count ? kDigits[(group >> (18 - 6 * digit)) & 0x3F] : '=';
    }
  }
  return out;
}

}  // namespace pc

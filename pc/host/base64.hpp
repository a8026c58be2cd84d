#pragma once
// Bytes as base64 (the standard alphabet, padded with '='): how the kitty graphics protocol
// carries a picture's bytes, and how a page carries a film's.

#include <cstdint>
#include <span>
#include <string>

namespace pc {

std::string base64(std::span<const std::uint8_t> bytes);

}  // namespace pc

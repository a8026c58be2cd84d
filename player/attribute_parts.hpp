#pragma once
// The parts of a text attribute byte as the PC lays it out (pc/text_screen.hpp): bits 0-3 the
// foreground, bits 4-6 the background, bit 7 blink.

#include <cstdint>

#include "pc/text_screen.hpp"

namespace player {

inline constexpr std::uint8_t kForegroundBits = 0x0F;
inline constexpr std::uint8_t kBackgroundBits = 0x70;
inline constexpr int kBackgroundShift = 4;

constexpr std::uint8_t foregroundOf(std::uint8_t attribute) {
  return attribute & kForegroundBits;
}
constexpr std::uint8_t backgroundOf(std::uint8_t attribute) {
  return static_cast<std::uint8_t>((attribute & kBackgroundBits) >> kBackgroundShift);
}
// pc::kBlinkBit when the attribute blinks, else 0.
constexpr std::uint8_t blinkOf(std::uint8_t attribute) {
  return attribute & pc::kBlinkBit;
}

}  // namespace player

#pragma once
// Attributes. A text cell's attribute byte holds its foreground colour in bits 0-3, its
// background in bits 4-6 and blink in bit 7. A graphic pixel's attribute, like an index into a
// picture's palette, is one of 16 palette entries: the low four bits of the value given.

#include <cstdint>

namespace pc {

constexpr std::uint8_t kForegroundBits = 0x0F;
constexpr int kBackgroundShift = 4;
constexpr std::uint8_t kBackgroundBits = 0x07;  // after the shift
constexpr std::uint8_t kBlinkBit = 0x80;
constexpr std::uint8_t kPaletteIndexBits = 0x0F;

constexpr std::uint8_t foregroundOf(std::uint8_t attribute) {
  return attribute & kForegroundBits;
}
constexpr std::uint8_t backgroundOf(std::uint8_t attribute) {
  return (attribute >> kBackgroundShift) & kBackgroundBits;
}
constexpr bool blinks(std::uint8_t attribute) {
  return (attribute & kBlinkBit) != 0;
}
constexpr std::uint8_t makeAttribute(int foreground, int background, bool blink = false) {
  return static_cast<std::uint8_t>((foreground & kForegroundBits) |
                                   ((background & kBackgroundBits) << kBackgroundShift) |
                                   (blink ? kBlinkBit : 0));
}

// The palette entry 0-15 a graphic attribute or a picture's pixel names.
constexpr std::uint8_t paletteIndexOf(int value) {
  return static_cast<std::uint8_t>(value & kPaletteIndexBits);
}

}  // namespace pc

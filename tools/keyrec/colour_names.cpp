/*
 * Translates between colour numbers and names through one table, reading names loosely but writing
 * a single spelling.
 */
#include "tools/keyrec/colour_names.hpp"

#include <array>

#include "pc/attribute.hpp"
#include "tools/keyrec/text_case.hpp"

namespace keyrec {
namespace {

// The position is the colour number, so the order matters. Entries must be in canonical form, or
// colourOfName could never match them.
constexpr std::array<std::string_view, 16> kColourNames{
    "black",    "blue",         "green",    "cyan",      "red",        "magenta",
    "brown",    "lightgrey",    "darkgrey", "lightblue", "lightgreen", "lightcyan",
    "lightred", "lightmagenta", "yellow",   "white"};

// Hyphens are allowed inside names ("light-grey"), and "gray" for "grey".
std::string canonicalName(std::string_view name) {
  std::string canonical;
  for (char c : name) {
    if (c != '-') canonical.push_back(asciiLower(c));
  }
  // Runs on the lowered, hyphen-free name: "Light-Gray" is "lightgray" by now and becomes
  // "lightgrey".
  if (auto gray = canonical.find("gray"); gray != std::string::npos)
    canonical.replace(gray, 4, "grey");
  return canonical;
}

}  // namespace

std::optional<int> colourOfName(std::string_view name) {
  const std::string canonical = canonicalName(name);
  for (int colour = 0; colour < static_cast<int>(kColourNames.size()); ++colour) {
    if (kColourNames[colour] == canonical) return colour;
  }
  return std::nullopt;
}

std::string_view nameOfColour(int colour) {
  // `at` throws std::out_of_range for a number outside 0-15.
  return kColourNames.at(colour);
}

std::string describeAttribute(std::uint8_t attribute) {
  // 117 (0x75) gives "magenta on lightgrey".
  std::string text(nameOfColour(pc::foregroundOf(attribute)));
  const int background = pc::backgroundOf(attribute);
  if (background != 0) {
    text += " on ";
    text += nameOfColour(background);
  }
  if (pc::blinks(attribute)) text += " blink";
  return text;
}

}  // namespace keyrec

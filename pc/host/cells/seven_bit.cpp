#include "pc/host/cells/seven_bit.hpp"

#include <string_view>

#include "pc/cp437.hpp"

namespace pc::terminal {
namespace {

using Kind = SevenBitGlyph::Kind;

// Codes 179-218, the single and double box lines, as the DEC set's lines with the same arms.
constexpr std::string_view kBoxLines = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
static_assert(kBoxLines.size() == 218 - 179 + 1);

// The nearest ASCII character of the other codes (the symbols of 1-31, the letters and signs
// of 128-175 and 224-254); '_' where none is near, shown as '?'.
constexpr std::string_view kSymbols = "_______*_o_____*><_!__-_^v><_-^v";
constexpr std::string_view kLetters = "CueaaaaceeeiiiAAE__ooouuyOUc_YPfaiounNao_--__!<>";
constexpr std::string_view kGreekAndSigns = "aB____ut___d__e_=______~____n2_";
static_assert(kSymbols.size() == 32 && kLetters.size() == 175 - 128 + 1 &&
              kGreekAndSigns.size() == 254 - 224 + 1);

// Codes the DEC set has a character for, outside the lines and shades.
struct DecCharacter {
  std::uint8_t code;
  char byte;
};
constexpr DecCharacter kDecCharacters[] = {
    {4, '`'},    // diamond
    {156, '}'},  // pound sign
    {227, '{'},  // pi
    {241, 'g'},  // plus-minus
    {242, 'z'},  // greater or equal
    {243, 'y'},  // less or equal
    {248, 'f'},  // degree
    {249, '~'},  // bullet
    {250, '~'},  // middle dot
};

SevenBitGlyph ascii(char byte) {
  return SevenBitGlyph{Kind::ascii, byte};
}
SevenBitGlyph nearest(char byte) {
  return ascii(byte == '_' ? '?' : byte);
}
SevenBitGlyph lineDrawing(char byte) {
  return SevenBitGlyph{Kind::lineDrawing, byte};
}

}  // namespace

SevenBitGlyph sevenBitGlyph(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return ascii(static_cast<char>(character));
  const std::optional<std::uint8_t> found = unicodeToCp437(character);
  if (!found) return ascii('?');
  const std::uint8_t code = *found;
  for (const DecCharacter& dec : kDecCharacters) {
    if (dec.code == code) return lineDrawing(dec.byte);
  }
  if (code == 0 || code == 255) return ascii(' ');
  if (code < 32) return nearest(kSymbols[code]);
  if (code < 128) return ascii('?');  // 127, the house
  if (code <= 175) return nearest(kLetters[code - 128]);
  if (code <= 178) return lineDrawing('a');  // the shades as the checkerboard
  if (code <= 218) return lineDrawing(kBoxLines[code - 179]);
  if (code <= 223) return SevenBitGlyph{Kind::block, ' '};
  if (code <= 254) return nearest(kGreekAndSigns[code - 224]);
  return ascii('?');
}

}  // namespace pc::terminal

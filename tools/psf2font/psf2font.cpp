// psf2font FONT14.psf.gz FONT16.psf.gz OUTPUT.cpp
//
// Reads two PSF1 console fonts with Unicode tables (8x14 and 8x16) and writes the C++ source of
// the PC's built-in fonts: for every code page 437 code, the glyph the font maps to that code's
// Unicode character. A character the font lacks takes a near alternative, else the other size's
// glyph, else an empty box.

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/cp437.hpp"

namespace {

struct PsfFont {
  int height = 0;
  std::vector<std::uint8_t> glyphs;          // glyph i at i * height
  std::map<char32_t, int> glyphOfCharacter;  // Unicode table
};

std::vector<std::uint8_t> readGzip(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) throw std::runtime_error("cannot open " + path);
  std::vector<std::uint8_t> bytes;
  std::array<std::uint8_t, 65536> buffer{};
  int count = 0;
  while ((count = gzread(file, buffer.data(), buffer.size())) > 0) {
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + count);
  }
  gzclose(file);
  if (count < 0) throw std::runtime_error("cannot read " + path);
  return bytes;
}

PsfFont readPsf1(const std::string& path) {
  const std::vector<std::uint8_t> bytes = readGzip(path);
  if (bytes.size() < 4 || bytes[0] != 0x36 || bytes[1] != 0x04) {
    throw std::runtime_error(path + ": not a PSF1 font");
  }
  const int mode = bytes[2];
  PsfFont font;
  font.height = bytes[3];
  const int count = (mode & 1) ? 512 : 256;
  const std::size_t glyphBytes = static_cast<std::size_t>(count) * font.height;
  if (bytes.size() < 4 + glyphBytes) throw std::runtime_error(path + ": truncated");
  font.glyphs.assign(bytes.begin() + 4, bytes.begin() + 4 + glyphBytes);
  if ((mode & 2) == 0) throw std::runtime_error(path + ": no Unicode table");
  std::size_t at = 4 + glyphBytes;
  for (int glyph = 0; glyph < count && at + 1 < bytes.size(); ++glyph) {
    bool inSequence = false;
    for (; at + 1 < bytes.size(); at += 2) {
      const unsigned value = bytes[at] | (bytes[at + 1] << 8);
      if (value == 0xFFFF) break;
      if (value == 0xFFFE) inSequence = true;
      if (!inSequence) font.glyphOfCharacter.emplace(static_cast<char32_t>(value), glyph);
    }
    at += 2;
  }
  return font;
}

// Characters the console fonts may lack, with the nearest ones they tend to have.
const std::multimap<char32_t, char32_t> kAlternatives = {
    {U'\u25BA', U'\u25B6'}, {U'\u25C4', U'\u25C0'}, {U'\u2219', U'\u00B7'}, {U'\u2022', U'\u00B7'},
    {U'\u03B2', U'\u00DF'}, {U'\u00DF', U'\u03B2'}, {U'\u03A9', U'\u2126'}, {U'\u00B5', U'\u03BC'},
    {U'\u2205', U'\u03C6'}, {U'\u25AC', U'\u2584'}, {U'\u2302', U'\u25B3'}, {U'\u263C', U'\u2600'},
};

std::optional<std::vector<std::uint8_t>> glyphFor(const PsfFont& font, char32_t character) {
  auto take = [&](char32_t wanted) -> std::optional<std::vector<std::uint8_t>> {
    const auto found = font.glyphOfCharacter.find(wanted);
    if (found == font.glyphOfCharacter.end()) return std::nullopt;
    const auto begin = font.glyphs.begin() + found->second * font.height;
    std::vector<std::uint8_t> rows(begin, begin + font.height);
    // Some fonts map a character they cannot draw to an empty glyph: not a glyph for it.
    if (std::all_of(rows.begin(), rows.end(), [](std::uint8_t row) { return row == 0; })) {
      return std::nullopt;
    }
    return rows;
  };
  if (auto glyph = take(character)) return glyph;
  const auto [first, last] = kAlternatives.equal_range(character);
  for (auto alternative = first; alternative != last; ++alternative) {
    if (auto glyph = take(alternative->second)) return glyph;
  }
  return std::nullopt;
}

// Fits a glyph of another height into this one by dropping or repeating rows evenly.
std::vector<std::uint8_t> resized(const std::vector<std::uint8_t>& glyph, int height) {
  std::vector<std::uint8_t> rows(height);
  const int from = static_cast<int>(glyph.size());
  for (int row = 0; row < height; ++row) rows[row] = glyph[row * from / height];
  return rows;
}

std::vector<std::uint8_t> emptyBox(int height) {
  std::vector<std::uint8_t> rows(height, 0);
  for (int row = 2; row < height - 3; ++row) rows[row] = 0x42;
  rows[2] = rows[height - 4] = 0x7E;
  return rows;
}

std::array<std::vector<std::uint8_t>, 256> cp437Table(const PsfFont& font, const PsfFont& other) {
  std::array<std::vector<std::uint8_t>, 256> table;
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    if (code == 0 || code == 32 || code == 255) {
      table[code].assign(font.height, 0);
    } else if (auto glyph = glyphFor(font, pc::cp437ToUnicode(byte))) {
      table[code] = *glyph;
    } else if (auto otherGlyph = glyphFor(other, pc::cp437ToUnicode(byte))) {
      table[code] = resized(*otherGlyph, font.height);
    } else {
      table[code] = emptyBox(font.height);
    }
  }
  return table;
}

void writeFont(std::ofstream& out, const std::string& name, const PsfFont& font,
               const PsfFont& other) {
  const auto table = cp437Table(font, other);
  out << "const Font& " << name << "() {\n  static const Font font = [] {\n    Font f;\n"
      << "    f.height = " << font.height << ";\n    const std::uint8_t rows[] = {\n";
  for (int code = 0; code < 256; ++code) {
    out << "        ";
    for (std::uint8_t row : table[code]) out << static_cast<int>(row) << ",";
    out << "  // " << code << "\n";
  }
  out << "    };\n    std::copy(std::begin(rows), std::end(rows), f.rows.begin());\n"
      << "    return f;\n  }();\n  return font;\n}\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: psf2font FONT8x14.psf.gz FONT8x16.psf.gz OUTPUT.cpp\n");
    return 2;
  }
  try {
    const PsfFont font14 = readPsf1(argv[1]);
    const PsfFont font16 = readPsf1(argv[2]);
    if (font14.height != 14 || font16.height != 16) {
      throw std::runtime_error("expected an 8x14 and an 8x16 font");
    }
    std::ofstream out(argv[3]);
    out << "// Generated by psf2font from the system's console fonts. Do not edit.\n"
        << "#include <algorithm>\n#include <iterator>\n\n#include \"pc/font.hpp\"\n\n"
        << "namespace pc {\n\n";
    writeFont(out, "builtinFont8x14", font14, font16);
    writeFont(out, "builtinFont8x16", font16, font14);
    out << "}  // namespace pc\n";
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[3]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "psf2font: %s\n", error.what());
    return 1;
  }
  return 0;
}

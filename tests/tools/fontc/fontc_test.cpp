// Runs the built fontc on small sources: a well-formed one and a table of broken ones.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/scratch_directory.hpp"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Line 1 is a comment; glyph c has its header on line 2 + 17c and its row r on line 3 + 17c + r.
int headerLine(int code) {
  return 2 + 17 * code;
}
// Rows count from 0 but lines from 1, so subtract 1 from either helper's result to index Lines.
int rowLine(int code, int row) {
  return headerLine(code) + 1 + row;
}

// Every glyph blank except 0x41, whose first and last rows show the bit and row order.
Lines validSource() {
  Lines lines{"; test font"};
  for (int code = 0; code < 256; ++code) {
    char header[32];
    std::snprintf(header, sizeof header, "glyph 0x%02X name", code);
    lines.push_back(header);
    for (int row = 0; row < 16; ++row) lines.push_back("........");
  }
  // The leftmost pixel is the highest bit: "##.....#" must compile to 0xC1 and ".......#" to 0x01.
  lines[rowLine(0x41, 0) - 1] = "##.....#";
  lines[rowLine(0x41, 15) - 1] = ".......#";
  return lines;
}

// Holds a plain ScratchDirectory instead of deriving from ScratchDirectoryTest, so the current
// directory stays as it was and fontc gets both paths in full.
class FontcTest : public ::testing::Test {
 protected:
  fs::path sourcePath() const { return scratch_ / "source.txt"; }
  fs::path outputPath() const { return scratch_ / "out.cpp"; }

  void writeSource(const Lines& lines) const {
    std::string text;
    // Every line gets its "\n", the last one too, so an empty string in lines becomes a blank
    // line.
    for (const auto& line : lines) text += line + "\n";
    test_support::writeFile(sourcePath(), text);
  }

  test_support::ProgramRun runFontc() const {
    return test_support::runProgram(FONTC_PATH, {sourcePath().string(), outputPath().string()});
  }

  test_support::ScratchDirectory scratch_;
};

TEST_F(FontcTest, CompilesAWellFormedSource) {
  writeSource(validSource());
  const test_support::ProgramRun result = runFontc();
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;

  const std::string text = test_support::readFile(outputPath());
  // 4096 is 256 glyphs of 16 rows, one byte a row.
  EXPECT_NE(text.find("const std::array<std::uint8_t, 4096> kFontTable"), std::string::npos);
  // Glyph 0x41's first row must come first and its last row last, which a table written upside
  // down would fail.
  EXPECT_NE(text.find(" 0xC1, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,"
                      " 0x00, 0x00, 0x00, 0x01,  // 0x41\n"),
            std::string::npos)
      << text;
}

TEST_F(FontcTest, AcceptsCommentsAndBlankLinesBetweenGlyphs) {
  Lines lines = validSource();
  // Inserted just before the header of glyph 0x80, so the blank lines fall between two complete
  // glyphs; inside a glyph they are an error.
  lines.insert(lines.begin() + headerLine(0x80) - 1, {"", "; upper half", ""});
  lines.push_back("");
  writeSource(lines);
  const test_support::ProgramRun result = runFontc();
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
}

// One way to spoil a valid source. `line` is the line fontc must name, counted in the source after
// breakIt has changed it, and `message` is a piece of the error text, not all of it.
struct BrokenSource {
  const char* what;
  std::function<void(Lines&)> breakIt;
  int line;
  const char* message;
};

TEST_F(FontcTest, RejectsBrokenSourcesWithTheLineAndTheFault) {
  // The returned function captures by value, because the arguments of setRow are gone by the time
  // the case runs.
  auto setRow = [](int code, int row, const char* text) {
    return [=](Lines& lines) { lines[rowLine(code, row) - 1] = text; };
  };
  auto eraseLines = [](int firstLine, int count) {
    return [=](Lines& lines) {
      lines.erase(lines.begin() + firstLine - 1, lines.begin() + firstLine - 1 + count);
    };
  };
  const BrokenSource cases[] = {
      {"short row", setRow(0x41, 3, "#......"), rowLine(0x41, 3),
       "glyph 0x41 row 3: 7 pixels, expected 8"},
      {"long row", setRow(0x41, 3, "#.......#"), rowLine(0x41, 3),
       "glyph 0x41 row 3: 9 pixels, expected 8"},
      {"blank line inside a glyph", setRow(0x41, 3, ""), rowLine(0x41, 3),
       "glyph 0x41 has 3 rows, expected 16"},
      {"bad character", setRow(0x42, 0, "##x....."), rowLine(0x42, 0),
       "glyph 0x42 row 0: bad character 'x'"},
      {"trailing space", setRow(0x42, 5, "........ "), rowLine(0x42, 5),
       "glyph 0x42 row 5: bad character ' '"},
      {"fifteen rows", eraseLines(rowLine(0x10, 15), 1), headerLine(0x11) - 1,
       "glyph 0x10 has 15 rows, expected 16"},
      {"seventeen rows", [](Lines& l) { l.insert(l.begin() + headerLine(0x11) - 1, "........"); },
       headerLine(0x11), "glyph 0x10 has more than 16 rows"},
      {"missing glyph", eraseLines(headerLine(0x7F), 17), headerLine(0x7F),
       "glyph 0x7F is missing (found glyph 0x80"},
      {"repeated glyph", [](Lines& l) { l[headerLine(0x21) - 1] = "glyph 0x20 again"; },
       headerLine(0x21), "glyph 0x20 is repeated"},
      {"source ends early", eraseLines(headerLine(0xFF), 17), headerLine(0xFF) - 1,
       "source ends before glyph 0xFF"},
      {"header without 0x", [](Lines& l) { l[headerLine(5) - 1] = "glyph 05"; }, headerLine(5),
       "bad glyph header \"glyph 05\""},
      {"header with a bad digit", [](Lines& l) { l[headerLine(5) - 1] = "glyph 0x0G"; },
       headerLine(5), "bad glyph header"},
      {"stray text", [](Lines& l) { l[0] = "hello"; }, 1, "unexpected line \"hello\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh valid source, so faults do not add up.
    Lines lines = validSource();
    c.breakIt(lines);
    writeSource(lines);
    // All cases share one scratch directory, so an output left by an earlier case must not be
    // mistaken for this one's. Removing a file that is not there is no error.
    fs::remove(outputPath());

    const test_support::ProgramRun result = runFontc();
    EXPECT_EQ(result.exitStatus, 1);
    const std::string where = sourcePath().string() + ":" + std::to_string(c.line) + ": error: ";
    // rfind from position 0 can match only at the very start, so the error must open with the file
    // and line; the message may stand anywhere after it.
    EXPECT_EQ(result.standardError.rfind(where, 0), 0u) << result.standardError;
    EXPECT_NE(result.standardError.find(c.message), std::string::npos) << result.standardError;
    EXPECT_FALSE(fs::exists(outputPath()));
  }
}

// No source is written, and the scratch directory is new for each test, so source.txt does not
// exist.
TEST_F(FontcTest, RejectsAMissingSourceFile) {
  const test_support::ProgramRun result = runFontc();
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.standardError.find("cannot open the font source"), std::string::npos)
      << result.standardError;
  EXPECT_FALSE(fs::exists(outputPath()));
}

}  // namespace

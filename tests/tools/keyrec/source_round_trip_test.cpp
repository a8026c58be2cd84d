// Compiling sources into records and printing records back as source.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/test_data.hpp"
#include "tools/keyrec/record.hpp"
#include "tools/keyrec/source_compiler.hpp"
#include "tools/keyrec/source_writer.hpp"

namespace keyrec_test {
namespace {

using keyrec::compileSource;
using keyrec::Record;
using keyrec::writeSource;

// Every directive once; control records take whatever attribute is current.
constexpr std::string_view kEveryDirective = R"(# a comment line
text "a"                        # before any attr: light grey on black
attr magenta on light-grey
text "Hi \"x\" \\ \xb0"
enter 2
attr 0x1F
back
key Left 2
key ctrlhome
key 27                          # no key of the player, but a scan code like any other
attr WHITE on blue blink
end
raw 0
)";

// Each entry is a code and an attribute. 117 is 7 * 16 + 5, magenta on light grey; 31 is 0x1F;
// 0x9F is white on blue (0x1F) with the blink bit 0x80. A key gives two records, 0 and then its
// scan code, so `key 27` becomes 0, 27, while `end` is a lone 27 and `raw 0` a lone 0.
const std::vector<Record> kEveryDirectiveRecords = {
    {'a', 7},   {'H', 117}, {'i', 117},  {' ', 117}, {'"', 117},  {'x', 117},
    {'"', 117}, {' ', 117}, {'\\', 117}, {' ', 117}, {0xB0, 117}, {13, 117},
    {13, 117},  {8, 31},    {0, 31},     {75, 31},   {0, 31},     {75, 31},
    {0, 31},    {119, 31},  {0, 31},     {27, 31},   {27, 0x9F},  {0, 0x9F},
};

TEST(SourceCompiler, CompilesEveryDirective) {
  EXPECT_EQ(compileSource(kEveryDirective), kEveryDirectiveRecords);
}

TEST(SourceCompiler, AcceptsEmptySourcesAndWindowsLineEnds) {
  EXPECT_TRUE(compileSource("").empty());
  EXPECT_TRUE(compileSource("# nothing\n\n   \n").empty());
  // The carriage return must not reach the directives, where it would stick to the 14 or follow
  // the closing quote.
  EXPECT_EQ(compileSource("attr 14\r\ntext \"ab\"\r\nend\r\n"),
            (std::vector<Record>{{'a', 14}, {'b', 14}, {27, 14}}));
}

// Records survive a round trip, but the source's spelling does not: comments go, `light-grey`
// returns as `lightgrey`, `0x1F` as colour names and `\xb0` in upper case. The first text needs no
// attr line because 7 is the attribute a source starts with.
TEST(SourceWriter, PrintsOneDirectivePerLineWithAttrLinesOnChange) {
  EXPECT_EQ(writeSource(kEveryDirectiveRecords),
            "text \"a\"\n"
            "attr magenta on lightgrey\n"
            "text \"Hi \\\"x\\\" \\\\ \\xB0\"\n"
            "enter 2\n"
            "attr white on blue\n"
            "back\n"
            "key Left 2\n"
            "key CtrlHome\n"
            "key 27\n"
            "attr white on blue blink\n"
            "end\n"
            "raw 0\n");
}

TEST(SourceWriter, KeepsAnExtendedPairRecordedInTwoColoursRecordByRecord) {
  // In one colour, 0 and 75 would print as `key Left`, but that directive gives both records the
  // same attribute, so the halves go out as raw. 'K' is also code 75: it prints as text here
  // because no 0 stands directly before it.
  const std::vector<Record> records = {{0, 7}, {75, 14}, {'K', 14}};
  EXPECT_EQ(writeSource(records), "raw 0\nattr yellow\nraw 75\ntext \"K\"\n");
  EXPECT_EQ(compileSource(writeSource(records)), records);
}

TEST(SourceWriter, SplitsLongRunsOfTypedCharacters) {
  const std::vector<Record> records(200, Record{'x', 7});
  const std::string source = writeSource(records);
  for (std::size_t start = 0, end; start < source.size(); start = end + 1) {
    end = source.find('\n', start);
    // `end` is the position of the line feed, so the limit of 80 covers the directive with its
    // quotes but not the line end.
    EXPECT_LE(end - start, 80u) << source.substr(start, end - start);
  }
  EXPECT_EQ(compileSource(source), records);
}

// A directive takes a count of at most 999: a longer run is dumped as several directives.
TEST(SourceRoundTrip, RunsOverTheLargestCountAreSplit) {
  const std::string source = "back 999\nback\nkey Left 999\nkey Left 999\nkey Left 2\n";
  const std::vector<Record> records = compileSource(source);
  // 999 + 1 backspaces give one record each, and 999 + 999 + 2 = 2000 Left keys give two each:
  // 5000 records in all.
  ASSERT_EQ(records.size(), 1000u + 2 * 2000u);
  EXPECT_EQ(writeSource(records), source);

  // 1000 splits into 999 and 1, and a count of 1 is left out.
  const std::vector<Record> thousandLineEnds(1000, Record{13, 7});
  EXPECT_EQ(writeSource(thousandLineEnds), "enter 999\nenter\n");
  EXPECT_EQ(compileSource(writeSource(thousandLineEnds)), thousandLineEnds);
}

TEST(SourceRoundTrip, TheShippedSourceComesBackRecordForRecord) {
  const std::vector<Record> records =
      compileSource(test_support::readFile(test_support::shippedRecordingSource()));
  // An empty recording would pass the comparison below without testing anything.
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(compileSource(writeSource(records)), records);
}

// Any record sequence, however unlike typing, must survive a dump and a compile: runs of
// controls, extended pairs cut short or in two colours, records after the end record.
TEST(SourceRoundTrip, RandomRecordsComeBackRecordForRecord) {
  // The fixed seed makes each run produce the same records, so a failing trial can be repeated.
  std::mt19937 random(20240611);
  // Half of the codes come from this list, where 0 stands twice, so that extended pairs and
  // cut-off ones turn up often. Three quarters of the attributes come from the short list below,
  // so that neighbours often share a colour and form runs.
  const std::vector<std::uint8_t> likelyCodes = {0, 0, 8, 13, 27, 75, 'a', ' ', '"', '\\', 255};
  const std::vector<std::uint8_t> likelyAttributes = {7, 7, 7, 11, 117, 0x8F};
  for (int trial = 0; trial < 50; ++trial) {
    std::vector<Record> records(random() % 300);
    for (Record& record : records) {
      record.code = random() % 2 ? likelyCodes[random() % likelyCodes.size()] : random() % 256;
      record.attribute =
          random() % 4 ? likelyAttributes[random() % likelyAttributes.size()] : random() % 256;
    }
    // The assertion ends the test at the first mismatch and prints the source that failed.
    ASSERT_EQ(compileSource(writeSource(records)), records) << writeSource(records);
  }
}

}  // namespace
}  // namespace keyrec_test

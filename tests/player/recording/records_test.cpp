// The recording shipped with the player, as compiled by the build: how it is made up, record by
// record.

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/test_data.hpp"
#include "tools/keyrec/program_file.hpp"
#include "tools/keyrec/record.hpp"

namespace {

using keyrec::Record;

constexpr std::uint8_t kLeftScanCode = 75;
constexpr std::uint8_t kLightGrey = 7;
constexpr std::uint8_t kLightCyan = 11;
constexpr std::uint8_t kYellow = 14;
// The high four bits are the background and the low four the foreground: 117 is 0x75, colour 5 on
// colour 7.
constexpr std::uint8_t kMagentaOnLightGrey = 117;

// Read and parsed at the first call, then shared by the tests, so they must not depend on changing
// it.
const std::vector<Record>& shippedRecords() {
  static const std::vector<Record> records =
      keyrec::recordsFromBytes(test_support::readBytes(test_support::shippedRecords()));
  return records;
}

// Spaces, digits and punctuation do not count, which lets the tests below use this to find where a
// word begins and ends.
bool isTypedLetter(const Record& record) {
  return !keyrec::isControlCode(record.code) && std::isalpha(record.code);
}

// The records by kind, with the two records of an extended-key pair taken together.
struct RecordKinds {
  std::map<std::uint8_t, int> typedByAttribute;
  int typed = 0;
  int lineEnds = 0;
  int backspaces = 0;
  std::vector<std::size_t> backspaceIndexes;
  std::vector<std::uint8_t> scanCodes;
  std::vector<std::size_t> endIndexes;
};

RecordKinds classify(const std::vector<Record>& records) {
  RecordKinds kinds;
  for (std::size_t i = 0; i < records.size(); ++i) {
    switch (records[i].code) {
      case keyrec::kLineEndCode:
        ++kinds.lineEnds;
        break;
      case keyrec::kBackspaceCode:
        ++kinds.backspaces;
        kinds.backspaceIndexes.push_back(i);
        break;
      case keyrec::kEndCode:
        kinds.endIndexes.push_back(i);
        break;
      case keyrec::kExtendedKeyCode:
        // Steps onto the scan code so that the loop does not see it as a record of its own;
        // otherwise the 75 of a Left key would count as a typed K. A pair cut off by the end of
        // the records adds nothing.
        if (++i < records.size()) kinds.scanCodes.push_back(records[i].code);
        break;
      default:
        ++kinds.typed;
        ++kinds.typedByAttribute[records[i].attribute];
    }
  }
  return kinds;
}

TEST(ShippedRecording, HasItsRecordCountsAndTrailer) {
  const std::vector<Record>& records = shippedRecords();
  const RecordKinds kinds = classify(records);

  // The counts below account for each record, with two for an extended key: 1901 + 37 + 7 + 8 * 2
  // + 1 = 1962.
  EXPECT_EQ(records.size(), 1962u);
  EXPECT_EQ(kinds.typed, 1901);
  EXPECT_EQ(kinds.lineEnds, 37);
  EXPECT_EQ(kinds.backspaces, 7);
  EXPECT_EQ(kinds.scanCodes, std::vector<std::uint8_t>(8, kLeftScanCode));
  // Comparing with a one-element list checks both that there is a single end record and that it
  // comes last.
  EXPECT_EQ(kinds.endIndexes, std::vector<std::size_t>{records.size() - 1});

  std::vector<std::uint8_t> attributes;
  for (const auto& [attribute, count] : kinds.typedByAttribute) attributes.push_back(attribute);
  // The map iterates in ascending order of attribute, so the expected values must be listed that
  // way too.
  EXPECT_EQ(attributes,
            (std::vector<std::uint8_t>{kLightGrey, kLightCyan, kYellow, kMagentaOnLightGrey}));

  // With an empty program part the file is just recording and trailer. 1,962 records of two bytes
  // make 3,924, which is 15 * 256 + 84.
  const std::vector<std::uint8_t> file = keyrec::appendRecording({}, keyrec::recordBytes(records));
  EXPECT_EQ(std::vector<std::uint8_t>(file.end() - 4, file.end()),
            (std::vector<std::uint8_t>{84, 15, 0, 0}));  // 3,924 bytes
}

TEST(ShippedRecording, EachBackspaceTakesBackALetterJustTyped) {
  const std::vector<Record>& records = shippedRecords();
  for (std::size_t index : classify(records).backspaceIndexes) {
    // These assertions guard the neighbour lookups: the index is unsigned, so index - 1 would wrap
    // at 0.
    ASSERT_GT(index, 0u);
    EXPECT_TRUE(isTypedLetter(records[index - 1])) << "backspace at record " << index;
    ASSERT_LT(index + 1, records.size());
    EXPECT_TRUE(isTypedLetter(records[index + 1])) << "no letter retyped after record " << index;
    // The retyped letter must differ, or the backspace would have corrected nothing.
    EXPECT_NE(records[index + 1].code, records[index - 1].code) << "record " << index;
  }
}

// Each run of Left keys goes back over the word just typed, whole, and the next letters type a
// different word of the same length over it.
TEST(ShippedRecording, LeftKeysGoBackOverAWordThatIsTypedOver) {
  const std::vector<Record>& records = shippedRecords();
  auto isLeftAt = [&](std::size_t i) {
    // The bounds test comes first because the scan code is read from the following record.
    return i + 1 < records.size() && records[i].code == keyrec::kExtendedKeyCode &&
           records[i + 1].code == kLeftScanCode;
  };
  auto wordAt = [&](std::size_t from, std::size_t length) {
    std::string word;
    for (std::size_t i = from; i < from + length && i < records.size(); ++i) {
      // One non-letter makes the whole result empty, so comparing its size with the length asked
      // for tells whether the full stretch was letters.
      if (!isTypedLetter(records[i])) return std::string();
      word.push_back(static_cast<char>(records[i].code));
    }
    return word;
  };

  int corrections = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].code == keyrec::kExtendedKeyCode) {
      // Fails on an extended key other than Left, and ensures that the loop below counts at least
      // one.
      ASSERT_TRUE(isLeftAt(i));
      std::size_t lefts = 0;
      const std::size_t runStart = i;
      // For a space, "cat", three Lefts, "dog" and a space, the run starts at record 4 and ends
      // with i at 10. The old word is then records 1 to 3, the new one 10 to 12, and the spaces at
      // 0 and 13 show that both are whole.
      while (isLeftAt(i)) {
        ++lefts;
        i += 2;
      }
      // Leaves room for the old word and one record before it, so the unsigned subtractions below
      // cannot wrap.
      ASSERT_GE(runStart, lefts + 1);
      const std::string wrong = wordAt(runStart - lefts, lefts);
      const std::string right = wordAt(i, lefts);
      EXPECT_EQ(wrong.size(), lefts) << "Lefts at record " << runStart << " leave a word";
      EXPECT_EQ(right.size(), lefts) << "no word retyped after record " << runStart;
      EXPECT_NE(wrong, right);
      EXPECT_FALSE(isTypedLetter(records[runStart - lefts - 1])) << "only part of a word";
      EXPECT_FALSE(isTypedLetter(records[i + lefts])) << "retyped word runs on: " << right;
      ++corrections;
      // Stops on the last retyped letter, as the loop's own increment moves past it.
      i += lefts - 1;
    }
  }
  // Without this the test would pass on a recording that has no Left keys at all.
  EXPECT_GT(corrections, 0);
}

TEST(ShippedRecording, LightGreyOnlyIndentsTheAnnouncement) {
  const std::vector<Record>& records = shippedRecords();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front().attribute, kLightGrey);
  bool announcementStarted = false;
  for (const Record& record : records) {
    if (keyrec::isControlCode(record.code)) continue;
    // The flag turns this into a check of order: light grey spaces may come before the first
    // magenta character, but not after it.
    if (record.attribute == kMagentaOnLightGrey) announcementStarted = true;
    if (record.attribute == kLightGrey) {
      EXPECT_EQ(record.code, ' ');
      EXPECT_FALSE(announcementStarted) << "light grey after the indentation";
    }
  }
}

}  // namespace

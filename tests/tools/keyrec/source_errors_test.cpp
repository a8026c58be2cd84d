// Faults in a recording source and in a program file's trailer.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tools/keyrec/program_file.hpp"
#include "tools/keyrec/record.hpp"
#include "tools/keyrec/recording_error.hpp"
#include "tools/keyrec/source_compiler.hpp"

namespace keyrec_test {
namespace {

// One row of the fault table. `lineNumber` is the 1-based line the error must name.
// `detailFragment` need only occur somewhere in the detail, so the wording around it can change.
// `name` becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct SourceFault {
  const char* name;
  const char* source;
  int lineNumber;
  const char* detailFragment;
};

// Test logs name the case rather than dumping its bytes.
void PrintTo(const SourceFault& value, std::ostream* out) {
  *out << value.name;
}

class SourceFaults : public testing::TestWithParam<SourceFault> {};

// compileSource has to throw: returning normally reaches FAIL. An exception of another type isn't
// caught here, and GoogleTest reports it as a failure of that case.
TEST_P(SourceFaults, NameTheLineAndTheFault) {
  const SourceFault& fault = GetParam();
  try {
    keyrec::compileSource(fault.source);
    FAIL() << "no error for: " << fault.source;
  } catch (const keyrec::SourceError& error) {
    EXPECT_EQ(error.lineNumber(), fault.lineNumber);
    EXPECT_NE(error.detail().find(fault.detailFragment), std::string::npos) << error.detail();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SourceFaults,
    testing::Values(
        SourceFault{"UnknownDirective", "text \"a\"\ntype \"b\"\n", 2, "unknown directive 'type'"},
        SourceFault{"DirectiveInUpperCase", "TEXT \"a\"", 1, "unknown directive 'TEXT'"},
        SourceFault{"LineStartingWithText", "\"a\"", 1, "must start with a directive"},
        SourceFault{"UnknownKeyName", "key Left\nkey PgUp\n", 2, "unknown key name 'PgUp'"},
        SourceFault{"ScanCodeOutOfRange", "key 256", 1, "scan code out of range"},
        SourceFault{"KeyCountZero", "key Left 0", 1, "count must be a number from 1 to 999"},
        SourceFault{"UnterminatedText", "\n\ntext \"abc\n", 3, "unterminated text"},
        SourceFault{"TextEndingInBackslash", "text \"abc\\", 1, "unterminated text"},
        SourceFault{"EscapeUnknown", "text \"a\\n\"", 1, "unknown escape \\n"},
        SourceFault{"HexEscapeShort", "text \"\\x4\"", 1, "two hexadecimal digits"},
        SourceFault{"ControlCodeInText", "text \"a\\x0D\"", 1, "cannot type code 13"},
        SourceFault{"NonAsciiInText", "text \"caf\xC3\xA9\"", 1, "\\xNN"},
        SourceFault{"TextWithoutQuotes", "text hello", 1, "exactly one quoted text"},
        SourceFault{"AttributeOutOfRange", "attr 256", 1, "attribute out of range 0-255"},
        SourceFault{"AttributeNotANumber", "attr 12x", 1, "unknown colour '12x'"},
        SourceFault{"UnknownColour", "attr orange", 1, "unknown colour 'orange'"},
        SourceFault{"BrightBackground", "attr black on yellow", 1, "background out of range"},
        SourceFault{"MissingBackground", "attr black on", 1, "must follow 'on'"},
        SourceFault{"AttributeTrailingWord", "attr red blink twice", 1, "unexpected 'twice'"},
        SourceFault{"EndWithArgument", "end now", 1, "end takes no arguments"},
        SourceFault{"RawWithoutCode", "raw", 1, "raw takes 1 argument"}),
    [](const testing::TestParamInfo<SourceFault>& info) { return std::string(info.param.name); });

// Appends the length as four bytes, lowest first, so 5 becomes 5, 0, 0, 0. `bytes` is a copy, and
// the caller's vector keeps its size.
std::vector<std::uint8_t> withTrailer(std::vector<std::uint8_t> bytes, std::uint32_t length) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
  return bytes;
}

TEST(ProgramFileFaults, TooShortForATrailer) {
  // Three bytes cannot hold even the four-byte length.
  const std::vector<std::uint8_t> file = {2, 0, 0};
  EXPECT_THROW(keyrec::recordingOfProgram(file), keyrec::RecordingError);
}

TEST(ProgramFileFaults, TrailerReachingBeforeTheFileStart) {
  // Four bytes stand before the trailer, which claims five, so the recording would begin one byte
  // ahead of the file.
  const std::vector<std::uint8_t> file = withTrailer({'P', 'P', 'A', 7}, 5);
  try {
    keyrec::recordingOfProgram(file);
    FAIL() << "no error for a trailer of 5 after 4 bytes";
  } catch (const keyrec::RecordingError& error) {
    EXPECT_NE(std::string(error.what()).find("recording of 5 bytes"), std::string::npos)
        << error.what();
  }
}

TEST(ProgramFileFaults, OddRecordingLengthIsNoWholeRecord) {
  // A length of 3 selects 'A', 7, 'B'. Taking the recording out succeeds whatever its parity; only
  // splitting it into records of a code and an attribute fails, on the 'B' left without its
  // attribute.
  const std::vector<std::uint8_t> file = withTrailer({'P', 'A', 7, 'B'}, 3);
  const auto recording = keyrec::recordingOfProgram(file);
  EXPECT_EQ(recording.size(), 3u);
  EXPECT_THROW(keyrec::recordsFromBytes(recording), keyrec::RecordingError);
}

}  // namespace
}  // namespace keyrec_test

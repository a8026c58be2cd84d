// The program file container: program, recording, 4-byte little-endian length.

#include "tools/keyrec/program_file.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/keyrec/recording_error.hpp"

namespace keyrec_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ProgramFile, AppendsTheRecordingAndItsLengthLeastSignificantByteFirst) {
  const Bytes program = {0x7F, 'E', 'L', 'F', 0};
  // The length 0x1234 has two different non-zero low bytes, so a trailer written in the wrong byte
  // order cannot pass.
  Bytes recording(0x1234);
  for (std::size_t i = 0; i < recording.size(); ++i) recording[i] = static_cast<std::uint8_t>(i);

  const Bytes file = keyrec::appendRecording(program, recording);

  ASSERT_EQ(file.size(), program.size() + recording.size() + 4);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 5), program);
  EXPECT_EQ(Bytes(file.begin() + 5, file.end() - 4), recording);
  EXPECT_EQ(Bytes(file.end() - 4, file.end()), (Bytes{0x34, 0x12, 0, 0}));
}

TEST(ProgramFile, FindsTheRecordingFromTheTrailerAlone) {
  const Bytes recording = {'a', 11, 27, 11};
  // No program at all, a single byte and a larger one: the start of the recording must follow from
  // the file's end, whatever stands before it.
  for (const Bytes& program : {Bytes{}, Bytes{1}, Bytes(16200, 0x90)}) {
    const Bytes file = keyrec::appendRecording(program, recording);
    const auto found = keyrec::recordingOfProgram(file);
    EXPECT_EQ(Bytes(found.begin(), found.end()), recording) << "program of " << program.size();
    // The result is a view into file, not a copy, so file must outlive it.
    EXPECT_EQ(found.data(), file.data() + program.size());
  }
}

TEST(ProgramFile, ATrailerOfLengthZeroIsNoRecording) {
  // Appending an empty recording is allowed and writes four zero bytes; it is reading it back that
  // is refused.
  const Bytes file = keyrec::appendRecording(Bytes{1, 2, 3}, Bytes{});
  EXPECT_EQ(file, (Bytes{1, 2, 3, 0, 0, 0, 0}));
  try {
    keyrec::recordingOfProgram(file);
    ADD_FAILURE() << "a length of 0 was taken for a recording";
  } catch (const keyrec::RecordingError& error) {
    EXPECT_STREQ(error.what(), "holds no recording: its trailer gives a length of 0");
  }
}

// The player counts its file's size in 32 bits: a program file may be 4 GiB less one byte.
TEST(ProgramFile, TheWholeFileMustFitThePlayersCount) {
  // The largest size 32 bits can count. Program, recording and the 4-byte trailer share it.
  constexpr std::uint64_t kMax = 0xFFFF'FFFF;
  struct Case {
    std::uint64_t programBytes, recordingBytes;
    bool fits;
  };
  // The pairs sit on either side of the limit: kMax - 14 with 10 bytes and the trailer is exactly
  // kMax, with 11 it is one over. The program of 2^33 bytes would pass if the sum were cut to 32
  // bits, as only 2 + 4 would remain.
  for (const Case& c :
       {Case{0, kMax - 4, true}, Case{0, kMax - 3, false}, Case{kMax - 14, 10, true},
        Case{kMax - 14, 11, false}, Case{kMax - 4, 0, true}, Case{kMax, 0, false},
        Case{std::uint64_t{1} << 33, 2, false}}) {
    const std::string name =
        std::to_string(c.programBytes) + " + " + std::to_string(c.recordingBytes);
    if (c.fits) {
      EXPECT_NO_THROW(keyrec::checkProgramFileSize(c.programBytes, c.recordingBytes)) << name;
      // The two functions must agree: a recording the check accepts may not exceed the maximum
      // given for that program.
      EXPECT_GE(keyrec::maxRecordingBytes(c.programBytes), c.recordingBytes) << name;
    } else {
      EXPECT_THROW(keyrec::checkProgramFileSize(c.programBytes, c.recordingBytes),
                   keyrec::RecordingError)
          << name;
    }
  }
}

}  // namespace
}  // namespace keyrec_test

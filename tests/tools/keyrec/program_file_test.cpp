// The program file container: program, recording, 4-byte little-endian length.

#include "tools/keyrec/program_file.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace keyrec_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ProgramFile, AppendsTheRecordingAndItsLengthLeastSignificantByteFirst) {
  const Bytes program = {0x7F, 'E', 'L', 'F', 0};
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
  for (const Bytes& program : {Bytes{}, Bytes{1}, Bytes(16200, 0x90)}) {
    const Bytes file = keyrec::appendRecording(program, recording);
    const auto found = keyrec::recordingOfProgram(file);
    EXPECT_EQ(Bytes(found.begin(), found.end()), recording) << "program of " << program.size();
    EXPECT_EQ(found.data(), file.data() + program.size());
  }
}

TEST(ProgramFile, AnEmptyRecordingIsFoundEmpty) {
  const Bytes file = keyrec::appendRecording(Bytes{1, 2, 3}, Bytes{});
  EXPECT_EQ(file, (Bytes{1, 2, 3, 0, 0, 0, 0}));
  EXPECT_TRUE(keyrec::recordingOfProgram(file).empty());
}

}  // namespace
}  // namespace keyrec_test

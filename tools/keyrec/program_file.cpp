/*
 * Joins a program and a recording into one file and finds the recording again from the file's end.
 * Writing and reading use the same trailer, a length with its lowest byte first, so the two loops
 * must change together.
 */
#include "tools/keyrec/program_file.hpp"

#include <string>

#include "tools/keyrec/recording_error.hpp"

namespace keyrec {

void checkProgramFileSize(std::uint64_t programBytes, std::uint64_t recordingBytes) {
  // The first test is needed because maxRecordingBytes gives 0 both for an exact fit and for no
  // fit, and an empty recording would pass the second test alone.
  if (programBytes + kTrailerBytes <= kMaxProgramFileBytes &&
      recordingBytes <= maxRecordingBytes(programBytes)) {
    return;
  }
  throw RecordingError("a program of " + std::to_string(programBytes) +
                       " bytes with a recording of " + std::to_string(recordingBytes) +
                       " bytes and the trailer makes more than the " +
                       std::to_string(kMaxProgramFileBytes) + " bytes a player can count");
}

std::vector<std::uint8_t> appendRecording(std::span<const std::uint8_t> program,
                                          std::span<const std::uint8_t> recording) {
  checkProgramFileSize(program.size(), recording.size());
  std::vector<std::uint8_t> file(program.begin(), program.end());
  file.insert(file.end(), recording.begin(), recording.end());
  // The size check above makes this cast lossless. A length of 300 is 0x12C and is stored as 2C 01
  // 00 00.
  const auto length = static_cast<std::uint32_t>(recording.size());
  for (std::size_t i = 0; i < kTrailerBytes; ++i) {
    file.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
  }
  return file;
}

std::span<const std::uint8_t> recordingOfProgram(std::span<const std::uint8_t> programFile) {
  if (programFile.size() < kTrailerBytes) {
    throw RecordingError("holds no recording: it has " + std::to_string(programFile.size()) +
                         " bytes, too few to hold the " + std::to_string(kTrailerBytes) +
                         "-byte trailer");
  }
  const std::size_t trailerOffset = programFile.size() - kTrailerBytes;
  std::uint32_t length = 0;
  for (std::size_t i = 0; i < kTrailerBytes; ++i) {
    // Widened before the shift, since the top byte shifted as a plain int could overflow.
    length |= static_cast<std::uint32_t>(programFile[trailerOffset + i]) << (8 * i);
  }
  if (length == 0) throw RecordingError("holds no recording: its trailer gives a length of 0");
  // Keeps the subtraction below from wrapping. A length equal to trailerOffset is allowed and
  // means that no program precedes the recording.
  if (length > trailerOffset) {
    throw RecordingError("holds no recording: the trailer gives a recording of " +
                         std::to_string(length) + " bytes, but only " +
                         std::to_string(trailerOffset) + " bytes lie before the trailer");
  }
  // A view into the caller's bytes, not a copy. In a file of 1000 bytes with a length of 300, it
  // starts at 996 - 300 = 696.
  return programFile.subspan(trailerOffset - length, length);
}

}  // namespace keyrec

#include "tools/keyrec/program_file.hpp"

#include <limits>
#include <string>

#include "tools/keyrec/recording_error.hpp"

namespace keyrec {

std::vector<std::uint8_t> appendRecording(std::span<const std::uint8_t> program,
                                          std::span<const std::uint8_t> recording) {
  if (recording.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw RecordingError("a recording of " + std::to_string(recording.size()) +
                         " bytes does not fit the 32-bit trailer");
  }
  std::vector<std::uint8_t> file(program.begin(), program.end());
  file.insert(file.end(), recording.begin(), recording.end());
  const auto length = static_cast<std::uint32_t>(recording.size());
  for (std::size_t i = 0; i < kTrailerBytes; ++i) {
    file.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
  }
  return file;
}

std::span<const std::uint8_t> recordingOfProgram(std::span<const std::uint8_t> programFile) {
  if (programFile.size() < kTrailerBytes) {
    throw RecordingError("the file has " + std::to_string(programFile.size()) +
                         " bytes, too few to hold the 4-byte trailer");
  }
  const std::size_t trailerOffset = programFile.size() - kTrailerBytes;
  std::uint32_t length = 0;
  for (std::size_t i = 0; i < kTrailerBytes; ++i) {
    length |= static_cast<std::uint32_t>(programFile[trailerOffset + i]) << (8 * i);
  }
  if (length > trailerOffset) {
    throw RecordingError("the trailer gives a recording of " + std::to_string(length) +
                         " bytes, but only " + std::to_string(trailerOffset) +
                         " bytes lie before the trailer");
  }
  return programFile.subspan(trailerOffset - length, length);
}

}  // namespace keyrec

#pragma once
// The player's program file: the program, then the recording, then a 4-byte trailer holding the
// recording's length in bytes, least significant byte first.

#include <cstdint>
#include <span>
#include <vector>

#include "player/record_format.hpp"

namespace keyrec {

inline constexpr std::size_t kTrailerBytes = player::kTrailerBytes;
// The player counts its file's size in as many bits as the trailer holds, so no program file
// may be longer than the trailer's largest length.
inline constexpr std::uint64_t kMaxProgramFileBytes = (std::uint64_t{1} << (8 * kTrailerBytes)) - 1;

// The longest recording that still fits a program file with a program part of that length; 0
// also when none fits (checkProgramFileSize tells the two apart).
constexpr std::uint64_t maxRecordingBytes(std::uint64_t programBytes) {
  const std::uint64_t used = programBytes + kTrailerBytes;
  return used > kMaxProgramFileBytes ? 0 : kMaxProgramFileBytes - used;
}

// Throws RecordingError, saying why, when a program part and a recording of these lengths make
// a file larger than the player can count.
void checkProgramFileSize(std::uint64_t programBytes, std::uint64_t recordingBytes);

// The program followed by the recording and its trailer. Throws RecordingError when the whole
// is too large for the player (checkProgramFileSize).
std::vector<std::uint8_t> appendRecording(std::span<const std::uint8_t> program,
                                          std::span<const std::uint8_t> recording);

// The recording bytes that the trailer of this program file points at. Throws RecordingError
// saying the file holds no recording when it is too short for a trailer, the trailer gives a
// length of 0 (as where a program file's end was cut off or it never had a recording), or the
// trailer reaches before the start of the file.
std::span<const std::uint8_t> recordingOfProgram(std::span<const std::uint8_t> programFile);

}  // namespace keyrec

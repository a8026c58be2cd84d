#pragma once
// The player's program file: the program, then the recording, then a 4-byte trailer holding the
// recording's length in bytes, least significant byte first.

#include <cstdint>
#include <span>
#include <vector>

#include "player/record_format.hpp"

namespace keyrec {

inline constexpr std::size_t kTrailerBytes = player::kTrailerBytes;
// The player takes its file's size as a 32-bit number.
inline constexpr std::uint64_t kMaxProgramFileBytes = 0xFFFF'FFFF;

// The longest recording that still fits a program file with a program part of that length.
constexpr std::size_t maxRecordingBytes(std::size_t programBytes) {
  return static_cast<std::size_t>(kMaxProgramFileBytes - kTrailerBytes - programBytes);
}

// The program followed by the recording and its trailer. Throws RecordingError when the
// recording is too long for the trailer.
std::vector<std::uint8_t> appendRecording(std::span<const std::uint8_t> program,
                                          std::span<const std::uint8_t> recording);

// The recording bytes that the trailer of this program file points at. Throws RecordingError
// when the file is too short for a trailer or the trailer reaches before the start of the file.
std::span<const std::uint8_t> recordingOfProgram(std::span<const std::uint8_t> programFile);

}  // namespace keyrec

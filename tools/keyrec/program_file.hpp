#pragma once
// The player's program file: the program, then the recording, then a 4-byte trailer holding the
// recording's length in bytes, least significant byte first.

#include <cstdint>
#include <span>
#include <vector>

namespace keyrec {

inline constexpr std::size_t kTrailerBytes = 4;

// The program followed by the recording and its trailer. Throws RecordingError when the
// recording is too long for the trailer.
std::vector<std::uint8_t> appendRecording(std::span<const std::uint8_t> program,
                                          std::span<const std::uint8_t> recording);

// The recording bytes that the trailer of this program file points at. Throws RecordingError
// when the file is too short for a trailer or the trailer reaches before the start of the file.
std::span<const std::uint8_t> recordingOfProgram(std::span<const std::uint8_t> programFile);

}  // namespace keyrec

#pragma once
// keyrec cast PROGRAM OUTPUT.cast: the playback of a player's recording as an asciicast.

#include <span>

namespace keyrec {

// The arguments after "cast". Returns the exit status; throws UsageError or RecordingError.
int runCastCommand(std::span<char* const> arguments);

}  // namespace keyrec

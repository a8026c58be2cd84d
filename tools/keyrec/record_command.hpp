#pragma once
// keyrec record OUTPUT [--force] [--player PROGRAM]: the recording is typed on the terminal and
// saved as a recording source, or appended to a copy of a player.

#include <span>

namespace keyrec {

// The arguments after "record". Returns the exit status; throws UsageError or RecordingError
// for what is wrong before the screen opens.
int runRecordCommand(std::span<char* const> arguments);

}  // namespace keyrec

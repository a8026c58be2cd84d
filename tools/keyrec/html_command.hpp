#pragma once
// keyrec html PROGRAM OUTPUT.html [--force]: the playback of a player's recording as one
// self-contained web page in the player's own font and colours.

#include <span>

namespace keyrec {

// The arguments after "html". Returns the exit status; throws UsageError or RecordingError.
int runHtmlCommand(std::span<char* const> arguments);

}  // namespace keyrec

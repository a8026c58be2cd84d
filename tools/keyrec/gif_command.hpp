#pragma once
// keyrec gif PROGRAM OUTPUT.gif [--scale N] [--pace N] [--force]: the playback of a player's
// recording as an animated GIF in the player's own font and colours.

#include <span>

namespace keyrec {

// The arguments after "gif". Returns the exit status; throws UsageError or RecordingError.
int runGifCommand(std::span<char* const> arguments);

}  // namespace keyrec

#pragma once
// The playback of a player's recording as a terminal would be sent it, on a virtual clock at the
// player's default pace, from the cleared screen to the end prompt; the last event hands the
// terminal back with the cursor shown.

#include <filesystem>
#include <vector>

#include "pc/host/cast/cast_host.hpp"

namespace keyrec {

// Runs the player's own code on the recording at the end of the program file. Throws
// RecordingError when the file holds no recording the player can play to its end prompt.
std::vector<pc::CastEvent> filmPlayback(const std::filesystem::path& program);

}  // namespace keyrec

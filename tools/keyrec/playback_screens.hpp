#pragma once
// The playback of a player's recording told screen by screen, for the films made of pictures
// (keyrec gif, keyrec html): the player's own code on a virtual clock, from the cleared screen
// to its end prompt, and on to its closing screen when the watcher answers the prompt.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "pc/host/cast/picture_film_host.hpp"

namespace keyrec {

class PlaybackWatcher : public pc::FilmWatcher {
 public:
  // The player has ended after its end prompt was answered: the closing screen it leaves.
  virtual void closingScreen(const pc::Machine& machine) { (void)machine; }

 protected:
  ~PlaybackWatcher() = default;
};

// Runs the player on the recording at the end of the program file, telling the watcher what it
// shows. paceKey, a digit, is in the keyboard at the first cycle, as if the viewer had typed
// it. Throws RecordingError when the file holds no recording the player can play to its end
// prompt.
void watchPlayback(const std::filesystem::path& program, PlaybackWatcher& watcher,
                   std::optional<std::uint8_t> paceKey = std::nullopt);

}  // namespace keyrec

#pragma once
// What the films of pictures are checked against: the player run on the headless host, the
// model's screen noted at every moment it changed and at every key check, and seeded random
// recordings that reach every editing key.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pc/font.hpp"
#include "pc/machine.hpp"
#include "pc/screen_picture.hpp"
#include "pc/text_screen.hpp"
#include "tests/player/player_fixture.hpp"

namespace keyrec_test {

struct ModelScreen {
  std::uint64_t atMs = 0;
  pc::TextScreen text;
  pc::CursorShape cursorShape;
  pc::Font font;

  // The picture with the blinks in that phase.
  pc::IndexedPicture picture(pc::BlinkPhase blink) const;
  // The picture at that moment of the blinks, as the pixel view draws it.
  pc::IndexedPicture pictureAt(std::uint64_t ms) const;
  // Cursor column and row, its first row in the cell and how many it covers, then each cell's
  // character and attribute in hexadecimal: what the page's script says of its screen.
  std::string asText() const;
};

struct ModelPlayback {
  std::vector<ModelScreen> changes;    // as each moment left it, up to the end prompt
  std::vector<ModelScreen> keyChecks;  // at the start of each record, then the end prompt's
  ModelScreen endPrompt;               // as the player waits for the prompt's key

  const ModelScreen& at(std::uint64_t ms) const;
  // The page as it stays at the end prompt: blinking text shown, no cursor.
  pc::IndexedPicture lastPage() const { return endPrompt.picture({true, false}); }
};

// Plays the recording at the end of the program file; with paceKey typed before the first
// record.
ModelPlayback playModel(const std::filesystem::path& program,
                        std::optional<std::uint8_t> paceKey = std::nullopt);

// `count` records of typed characters in many colours (some blinking), line ends, backspaces
// and every extended key the player knows, then the end record.
player_test::Records randomRecording(unsigned seed, int count);

}  // namespace keyrec_test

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
  // Cursor column and row, its first row in the cell and how many it covers, the font's place
  // in the page's list, then each cell's character and attribute in hexadecimal: what the
  // page's script says of its screen.
  std::string asText(int fontIndex = 0) const;
};

struct ModelPlayback {
  std::vector<ModelScreen> changes;    // as each moment left it, up to the end prompt
  std::vector<ModelScreen> keyChecks;  // at the start of each record, then the end prompt's
  ModelScreen endPrompt;               // as the player waits for the prompt's key
  bool reachedPrompt = false;
  std::optional<ModelScreen> closing;  // when a key ended the player: the screen it left

  const ModelScreen& at(std::uint64_t ms) const;
  // The page as it stays at the end prompt: blinking text shown, no cursor.
  pc::IndexedPicture lastPage() const { return endPrompt.picture({true, false}); }
};

struct TypedKey {
  std::uint8_t code = 0;
  std::uint64_t atMs = 0;
};

// Plays the recording at the end of the program file, with those keys typed, to the end
// prompt, or on to the player's end where a key ends it.
ModelPlayback playModel(const std::filesystem::path& program,
                        const std::vector<TypedKey>& keys = {});

// `count` records of typed characters in many colours (some blinking), line ends, backspaces
// and every extended key the player knows, then the end record.
player_test::Records randomRecording(unsigned seed, int count);

}  // namespace keyrec_test

// screenshots OUTPUT_DIR [KEYPLAY]: runs the renamer's stages on the headless host in a scratch
// directory of sample archives and writes the pictures the README shows: title-frame.png (the
// title frame with the listing read) and confirmation-page.png (the first page of names, awaiting
// the key). Given a built player, it also plays that player's recording to its end prompt and
// writes player-final-page.png, the text screen in the font in force (the stored one).
//
// screenshots --sample-archives DIR: only makes the sample archives in DIR, for running the
// real programs on what the pictures show.

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "pc/host/headless/headless_host.hpp"
#include "pc/machine.hpp"
#include "pc/pc.hpp"
#include "player/main_sequence.hpp"
#include "player/platform/program_file.hpp"
#include "renamer/platform/text_files.hpp"
#include "renamer/stages.hpp"
#include "tools/picture/screen_picture.hpp"

namespace fs = std::filesystem;

namespace {

// Enough names to fill the first grid column and start the second; one .lha shows the
// preparation commands giving it the .lzh extension.
constexpr const char* kSampleArchives[] = {
    "ARCADE.LZH",   "BACKUP.LZH",   "BBSLIST.LZH", "CHESS.LZH", "CLOCK.LZH",
    "DEMOS.LHA",    "DISKUTIL.LZH", "EDITOR.LZH",  "FONTS.LZH", "GAMES.LZH",
    "GRAPHICS.LZH", "MODEM.LZH",    "MUSIC.LZH",   "PAINT.LZH", "PUZZLE.LZH",
    "SCREENS.LZH",  "SOUNDS.LZH",   "TETRIS.LZH",  "UTILS.LZH", "VIEWER.LZH"};

// Any small real archive of the test fixtures serves as content; the pictures need only the
// names, so empty files stand in when the fixtures are not there.
fs::path sampleContent() {
  const fs::path candidate = fs::path(LZH_FIXTURES_DIR) / "lh5-l0.lzh";
  std::error_code error;
  return fs::is_regular_file(candidate, error) ? candidate : fs::path();
}

void makeSampleArchives(const fs::path& directory) {
  const fs::path content = sampleContent();
  for (const char* name : kSampleArchives) {
    const fs::path target = directory / name;
    if (!content.empty()) {
      fs::copy_file(content, target);
    } else if (std::FILE* file = std::fopen(target.c_str(), "wb")) {
      std::fclose(file);
    } else {
      throw std::runtime_error("cannot create " + target.string());
    }
  }
}

// Runs the stages up to the confirmation page and writes both pictures; the page is answered
// with n, so no archive is touched.
void takePictures(const fs::path& outputDirectory) {
  pc::Machine machine;
  pc::HeadlessHost host(machine);
  pc::Attachment attachment(machine, host);

  bool pagePictured = false;
  host.onWait = [&] {
    if (pagePictured) return;
    picture::writeScreenPicture(machine, (outputDirectory / "confirmation-page.png").string());
    pagePictured = true;
    machine.keyboard.pushKey('n');
  };

  renamer::runPreparationCommands();
  renamer::drawTitleFrame();
  renamer::readListing();
  picture::writeScreenPicture(machine, (outputDirectory / "title-frame.png").string());
  renamer::playOpeningAnimation();
  const renamer::Answer answer = renamer::confirmFirstPage();
  renamer::closeAllFiles();
  if (!pagePictured || answer != renamer::Answer::stop) {
    throw std::runtime_error("the confirmation page did not wait for its key");
  }
}

// Plays the player's recording at the virtual clock's pace and pictures the screen when the
// player waits for the key that answers its end prompt.
void takePlayerPicture(const fs::path& outputDirectory, const fs::path& player) {
  pc::Machine machine;
  pc::HeadlessHost host(machine);
  pc::Attachment attachment(machine, host);
  const player::ProgramFileChoice played(player);

  bool prompted = false;
  host.onWait = [&] {
    if (prompted) return;
    picture::writeScreenPicture(machine, (outputDirectory / "player-final-page.png").string());
    prompted = true;
    machine.keyboard.pushKey(' ');
  };
  try {
    player::runPlayer();
  } catch (const pc::ProgramExit& exit) {
    if (exit.status != 0 || !prompted) {
      throw std::runtime_error("the player did not reach its end prompt");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--sample-archives") {
    try {
      makeSampleArchives(argv[2]);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "screenshots: %s\n", error.what());
      return 1;
    }
    return 0;
  }
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: screenshots OUTPUT_DIR [KEYPLAY] | --sample-archives DIR\n");
    return 2;
  }
  const fs::path startDirectory = fs::current_path();
  fs::path scratch;
  int status = 0;
  try {
    const fs::path outputDirectory = fs::absolute(argv[1]);
    const fs::path playerFile = argc == 3 ? fs::absolute(argv[2]) : fs::path();
    fs::create_directories(outputDirectory);
    std::string pattern = (fs::temp_directory_path() / "screenshots.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("cannot make a scratch directory");
    scratch = pattern;
    makeSampleArchives(scratch);
    fs::current_path(scratch);
    takePictures(outputDirectory);
    if (!playerFile.empty()) takePlayerPicture(outputDirectory, playerFile);
  } catch (const pc::ProgramExit& exit) {
    std::fprintf(stderr, "screenshots: the renamer ended early with status %d\n", exit.status);
    status = 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "screenshots: %s\n", error.what());
    status = 1;
  }
  renamer::closeAllFiles();
  std::error_code ignored;
  fs::current_path(startDirectory, ignored);
  if (!scratch.empty()) fs::remove_all(scratch, ignored);
  return status;
}

/*
 * Runs the player's own code on a virtual machine and passes what happens to a watcher. The file's
 * trailer is checked first, then the player runs until it waits for a key nobody gives or exits. A
 * wrapper around the caller's watcher notes whether the end prompt was reached, and that note
 * decides between success and a RecordingError.
 */
#include "tools/keyrec/playback_screens.hpp"

#include <string>

#include "pc/pc.hpp"
#include "player/main_sequence.hpp"
#include "player/platform/program_file.hpp"
#include "tools/keyrec/file_io.hpp"
#include "tools/keyrec/program_file.hpp"
#include "tools/keyrec/recording_error.hpp"

namespace keyrec {
namespace {

// Passes everything on and notes whether the player came to its end prompt.
class PromptNotingWatcher final : public pc::FilmWatcher {
 public:
  explicit PromptNotingWatcher(pc::FilmWatcher& watcher) : watcher_(watcher) {}

  void frame(std::uint64_t atMs, const pc::Machine& machine, pc::BlinkPhase blink) override {
    watcher_.frame(atMs, machine, blink);
  }
  void keyCheck(std::uint64_t atMs, const pc::Machine& machine) override {
    watcher_.keyCheck(atMs, machine);
  }
  void delay(unsigned milliseconds, bool toneSounding) override {
    watcher_.delay(milliseconds, toneSounding);
  }
  void toneOn(unsigned frequencyHz) override { watcher_.toneOn(frequencyHz); }
  std::optional<std::uint8_t> keyWanted(std::uint64_t atMs, const pc::Machine& machine) override {
    // The player's only wait for a key is its end prompt's.
    reachedPrompt = true;
    return watcher_.keyWanted(atMs, machine);
  }

  bool reachedPrompt = false;

 private:
  // Not owned; the caller's watcher must outlive the playback.
  pc::FilmWatcher& watcher_;
};

}  // namespace

void watchPlayback(const std::filesystem::path& program, PlaybackWatcher& watcher,
                   std::optional<std::uint8_t> paceKey) {
  try {
    // Called only for its checks; the recording it returns is dropped. Failing here means the
    // watcher has been told nothing yet.
    recordingOfProgram(readWholeFile(program));
  } catch (const RecordingError& error) {
    throw RecordingError(program.string() + ": " + error.what());
  }
  PromptNotingWatcher noting(watcher);
  pc::Machine machine;
  pc::PictureFilmHost host(machine, noting);
  // Must come before the player starts, so that the key is already waiting at its first check.
  if (paceKey) host.typeAhead(*paceKey);
  pc::Attachment attached(machine, host);
  const player::ProgramFileChoice played(program);
  int status = 0;
  bool promptAnswered = false;  // the player ran on to its closing screen
  try {
    player::runPlayer();
  } catch (const pc::WaitingForKey&) {
  } catch (const pc::ProgramExit& exit) {
    status = exit.status;
    // An exit before the prompt leaves this false, and the test below then throws.
    promptAnswered = noting.reachedPrompt;
  }
  player::closeFilesAtExit();
  // Reaching the prompt is not enough: a non-zero exit status after it also fails. By then the
  // watcher has already been told screens, so after a throw its contents are incomplete.
  if (!noting.reachedPrompt || status != 0) {
    throw RecordingError(program.string() + ": the player stops with error " +
                         std::to_string(status) +
                         " before its end prompt (is the end record missing?)");
  }
  if (promptAnswered) watcher.closingScreen(machine);
}

}  // namespace keyrec

#include "tools/keyrec/playback_film.hpp"

#include <string>
#include <string_view>

#include "pc/pc.hpp"
#include "player/main_sequence.hpp"
#include "player/platform/program_file.hpp"
#include "tools/keyrec/file_io.hpp"
#include "tools/keyrec/program_file.hpp"
#include "tools/keyrec/recording_error.hpp"

namespace keyrec {
namespace {

// The film stops at the end prompt, which hides the cursor; whoever plays it gets their
// terminal back as a program ending hands it back: default colours, the cursor shown in its
// usual shape.
constexpr std::string_view kTerminalHandBack = "\x1b[0m\x1b[0 q\x1b[?25h";

}  // namespace

std::vector<pc::CastEvent> filmPlayback(const std::filesystem::path& program) {
  try {
    recordingOfProgram(readWholeFile(program));
  } catch (const RecordingError& error) {
    throw RecordingError(program.string() + ": " + error.what());
  }
  pc::Machine machine;
  pc::CastHost host(machine);
  pc::Attachment attached(machine, host);
  const player::ProgramFileChoice played(program);
  int status = 0;
  try {
    player::runPlayer();
  } catch (const pc::WaitingForKey&) {
    status = -1;  // at the end prompt: the film is complete
  } catch (const pc::ProgramExit& exit) {
    status = exit.status;
  }
  player::closeFilesAtExit();
  if (status != -1) {
    throw RecordingError(program.string() + ": the player stops with error " +
                         std::to_string(status) +
                         " before its end prompt (is the end record missing?)");
  }
  std::vector<pc::CastEvent> events = host.events();
  if (!events.empty()) events.back().output += kTerminalHandBack;
  return events;
}

}  // namespace keyrec

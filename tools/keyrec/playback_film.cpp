#include "tools/keyrec/playback_film.hpp"

#include <string>

#include "pc/pc.hpp"
#include "player/main_sequence.hpp"
#include "player/platform/program_file.hpp"
#include "tools/keyrec/file_io.hpp"
#include "tools/keyrec/program_file.hpp"
#include "tools/keyrec/recording_error.hpp"

namespace keyrec {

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
  return host.events();
}

}  // namespace keyrec

#include "tools/keyrec/cast_command.hpp"

#include <filesystem>
#include <string>

#include "cli/arguments.hpp"
#include "tools/keyrec/asciicast.hpp"
#include "tools/keyrec/file_io.hpp"
#include "tools/keyrec/playback_film.hpp"
#include "tools/keyrec/recording_error.hpp"

namespace keyrec {

int runCastCommand(std::span<char* const> arguments) {
  for (const std::string_view argument : arguments) {
    if (argument.size() > 1 && argument[0] == '-') {
      throw UsageError("unknown option " + cli::quoted(argument) + " for cast");
    }
  }
  if (arguments.size() != 2) throw UsageError("cast takes two file names, PROGRAM and OUTPUT");
  const std::filesystem::path program = arguments[0];
  refuseOutputOverInput(arguments[1], {program});
  const std::string cast = asciicastOf(program.filename().string(), filmPlayback(program));
  writeWholeFile(arguments[1],
                 std::span(reinterpret_cast<const std::uint8_t*>(cast.data()), cast.size()));
  return 0;
}

}  // namespace keyrec

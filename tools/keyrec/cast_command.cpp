/*
 * Checks the arguments, films the program's playback and writes the result as a cast titled with
 * the program's file name.
 */
#include "tools/keyrec/cast_command.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/keyrec/asciicast.hpp"
#include "tools/keyrec/command_arguments.hpp"
#include "tools/keyrec/file_io.hpp"
#include "tools/keyrec/playback_film.hpp"
#include "tools/keyrec/recording_error.hpp"

namespace keyrec {

int runCastCommand(std::span<char* const> arguments) {
  // cast takes no option.
  const std::vector<std::string_view> operands = readCommandArguments(
      "cast", arguments, [](std::string_view, const TakeValue&) { return false; });
  if (operands.size() != 2) throw UsageError("cast takes two file names, PROGRAM and OUTPUT");
  const std::filesystem::path program = operands[0];
  const std::filesystem::path output = operands[1];
  // Comes before the filming and writing, so a refused output costs no work and leaves the program
  // untouched.
  refuseOutputOverInput(output, {program});
  const std::string cast = asciicastOf(program.filename().string(), filmPlayback(program));
  // The span only views the bytes of `cast`, which must stay alive and unchanged during the call.
  writeWholeFile(output,
                 std::span(reinterpret_cast<const std::uint8_t*>(cast.data()), cast.size()));
  return 0;
}

}  // namespace keyrec

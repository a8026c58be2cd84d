#include "tools/keyrec/cast_command.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.hpp"
#include "tools/keyrec/asciicast.hpp"
#include "tools/keyrec/file_io.hpp"
#include "tools/keyrec/playback_film.hpp"
#include "tools/keyrec/recording_error.hpp"

namespace keyrec {

int runCastCommand(std::span<char* const> arguments) {
  std::vector<std::string_view> operands;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--") {  // every argument after it is a file name
      operands.insert(operands.end(), arguments.begin() + i + 1, arguments.end());
      break;
    }
    if (argument.size() > 1 && argument[0] == '-') {
      throw UsageError("unknown option " + cli::quoted(argument) + " for cast");
    }
    operands.push_back(argument);
  }
  if (operands.size() != 2) throw UsageError("cast takes two file names, PROGRAM and OUTPUT");
  const std::filesystem::path program = operands[0];
  const std::filesystem::path output = operands[1];
  refuseOutputOverInput(output, {program});
  const std::string cast = asciicastOf(program.filename().string(), filmPlayback(program));
  writeWholeFile(output,
                 std::span(reinterpret_cast<const std::uint8_t*>(cast.data()), cast.size()));
  return 0;
}

}  // namespace keyrec

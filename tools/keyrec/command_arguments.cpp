/*
 * Walks the arguments once, collecting file names and passing options to the command's own reader.
 */
#include "tools/keyrec/command_arguments.hpp"

#include <string>

#include "cli/arguments.hpp"
#include "tools/keyrec/recording_error.hpp"

namespace keyrec {

std::vector<std::string_view> readCommandArguments(std::string_view command,
                                                   std::span<char* const> arguments,
                                                   const ReadOption& readOption) {
  std::vector<std::string_view> operands;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--") {  // every argument after it is a file name
      operands.insert(operands.end(), arguments.begin() + i + 1, arguments.end());
      break;
    }
    // An empty argument and a lone "-" also count as file names.
    if (argument.size() <= 1 || argument[0] != '-') {
      operands.push_back(argument);
      continue;
    }
    // Captures `i` by reference, so taking a value moves the loop past it and it isn't read again
    // as a file name or option. It must not be called after this loop step ends.
    const TakeValue takeValue = [&]() -> std::optional<std::string_view> {
      if (i + 1 == arguments.size()) return std::nullopt;
      return arguments[++i];
    };
    if (!readOption(argument, takeValue)) {
      throw UsageError("unknown option " + cli::quoted(argument) + " for " + std::string(command));
    }
  }
  return operands;
}

}  // namespace keyrec

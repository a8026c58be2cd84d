#include "cli/arguments.hpp"

#include <unistd.h>

#include "system/system_call.hpp"

namespace cli {
namespace {

// Long enough to recognise an argument, short enough that the error fits a 79-column line.
constexpr std::size_t kShownCharacters = 20;

}  // namespace

std::string versionLine(std::string_view name) {
  return std::string(name) + " " + TOVAKE_VERSION;
}

std::string quoted(std::string_view argument) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  for (const char character : argument) {
    const auto byte = static_cast<unsigned char>(character);
    std::string piece(1, character);
    if (byte < 0x20 || byte >= 0x7F || byte == '\\') {
      piece = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
    }
    if (shown.size() + piece.size() > kShownCharacters) {
      shown += "...";
      break;
    }
    shown += piece;
  }
  return "'" + shown + "'";
}

int usageError(const Program& program, std::string_view problem) {
  const std::string name(program.name);
  // Nothing is left to tell when even standard error cannot be written.
  sys::writeAll(STDERR_FILENO,
                name + ": " + std::string(problem) + " (try '" + name + " --help')\n");
  return kUsageStatus;
}

std::optional<int> answerHelpOrVersion(const Program& program, std::span<char* const> arguments) {
  if (arguments.size() != 1) return std::nullopt;
  const std::string_view argument = arguments[0];
  std::string text;
  if (argument == "--help") {
    text = program.usage;
  } else if (argument == "--version") {
    text = versionLine(program.name) + "\n";
  } else {
    return std::nullopt;
  }
  // Help that cannot be written (a closed or full standard output) is a failure, not success.
  return sys::writeAll(STDOUT_FILENO, text) == 0 ? 0 : 1;
}

std::optional<int> answerArguments(const Program& program, std::span<char* const> arguments) {
  if (arguments.empty()) return std::nullopt;
  if (const auto status = answerHelpOrVersion(program, arguments)) return status;
  const std::string_view first = arguments[0];
  // The first argument that is neither --help nor --version is the one named.
  const auto known = [](std::string_view text) { return text == "--help" || text == "--version"; };
  const std::size_t named = known(first) ? 1 : 0;
  const std::string_view argument = arguments[named];
  // A second --help or --version is a known option, only one too many.
  const bool option = argument.size() > 1 && argument[0] == '-' && !known(argument);
  return usageError(
      program, std::string(option ? "unknown option " : "unexpected argument ") + quoted(argument));
}

}  // namespace cli

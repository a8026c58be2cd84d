/*
 * Turns a program's arguments into options and operands, or into an exit status when the command
 * line was answered or refused on the spot. Help and version are tried first, since they count
 * only when alone; a Parser then walks the arguments left to right, its methods sharing one read
 * position so that an option can consume the argument after it. Each refusal goes through
 * usageError, whose status the callers pass back unchanged. Parsed options point into the caller's
 * option table, which must outlive the result.
 */
#include "cli/arguments.hpp"

#include <unistd.h>

#include <algorithm>

#include "system/system_call.hpp"

namespace cli {
namespace {

// Long enough to recognise an argument, short enough that the error fits a 79-column line.
constexpr std::size_t kShownCharacters = 20;

bool isHelp(std::string_view argument) {
  return argument == "--help" || argument == "-h";
}
bool isVersion(std::string_view argument) {
  return argument == "--version" || argument == "-V";
}

// Help or version text that cannot be written (a closed or full standard output) is a failure,
// not success.
int writeOut(std::string_view text) {
  return sys::writeAll(STDOUT_FILENO, text) == 0 ? 0 : 1;
}

// An option without a long name is passed over, or the empty name in "--=x" would match it.
const Option* findLong(std::span<const Option> options, std::string_view name) {
  const auto found = std::find_if(options.begin(), options.end(), [&](const Option& option) {
    return !option.longName.empty() && option.longName == name;
  });
  return found == options.end() ? nullptr : &*found;
}

// An option without a short form has shortName 0, which no character of a NUL-terminated argument
// equals.
const Option* findShort(std::span<const Option> options, char name) {
  const auto found = std::find_if(options.begin(), options.end(),
                                  [&](const Option& option) { return option.shortName == name; });
  return found == options.end() ? nullptr : &*found;
}

// How an option is named in an error: by the form the user typed.
std::string shortForm(char name) {
  return std::string("-") + name;
}

// True for an argument that names an option of the program, or help or version.
bool isKnownOption(std::span<const Option> options, std::string_view argument) {
  if (isHelp(argument) || isVersion(argument)) return true;
  if (argument.starts_with("--")) {
    // Without "=", find gives npos, and npos - 2 is still large enough to take the whole rest. For
    // "--yes=1" it gives 5, so three characters, "yes", are looked up.
    return argument.size() > 2 && findLong(options, argument.substr(2, argument.find('=') - 2));
  }
  return argument.size() > 1 && argument[0] == '-' && findShort(options, argument[1]);
}

// A lone "-" is an operand. "--" passes this test, so callers have to tell it apart themselves.
bool looksLikeOption(std::string_view argument) {
  return argument.size() > 1 && argument[0] == '-';
}

struct Parser {
  const Program& program;
  std::span<const Option> options;
  std::span<char* const> arguments;
  // Index of the first argument not yet read; valueAfter advances it too, so a value is never read
  // again as an option.
  std::size_t next = 0;
  CommandLine line;

  // The value of an option that takes one: the rest of its argument, or the next argument.
  std::optional<std::string> valueAfter(std::string_view rest) {
    if (!rest.empty()) return std::string(rest);
    if (next == arguments.size()) return std::nullopt;
    // The next argument is taken whatever it looks like, even "--" or "-y"; an empty one is a
    // value, not a missing one.
    return std::string(arguments[next++]);
  }

  int needsValue(std::string_view form, const Option& option) {
    return usageError(program,
                      "option " + quoted(form) + " needs " + std::string(option.valueName));
  }

  // Returns nothing when the option was accepted and stored, otherwise the status of the usage
  // error already written.
  std::optional<int> readLong(std::string_view argument) {
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(2, equals - 2);
    const Option* option = findLong(options, name);
    if (option == nullptr) {
      return usageError(program, "unknown option " + quoted(argument.substr(0, equals)));
    }
    const std::string form = "--" + std::string(name);
    if (option->valueName.empty()) {
      if (equals != std::string_view::npos) {
        return usageError(program, "option " + quoted(form) + " takes no value");
      }
      line.options.push_back({option, {}});
      return std::nullopt;
    }
    std::optional<std::string> value;
    if (equals != std::string_view::npos) {
      // "--directory=" gives an empty value here and leaves the next argument alone.
      value = std::string(argument.substr(equals + 1));
    } else {
      value = valueAfter({});
    }
    if (!value) return needsValue(form, *option);
    line.options.push_back({option, std::move(*value)});
    return std::nullopt;
  }

  // Reads letters until one takes a value, which then claims the rest of the group: in "-ynCDIR",
  // y and n are stored without values and C gets "DIR". Returns as readLong does.
  std::optional<int> readShortGroup(std::string_view argument) {
    for (std::size_t at = 1; at < argument.size(); ++at) {
      const Option* option = findShort(options, argument[at]);
      if (option == nullptr) {
        const std::string form = shortForm(argument[at]);
        // The h in "-yh" is not in the option table but is known to the program, so it is reported
        // as unexpected rather than unknown.
        return usageError(program, std::string(isKnownOption(options, form) ? "unexpected argument "
                                                                            : "unknown option ") +
                                       quoted(form));
      }
      if (option->valueName.empty()) {
        line.options.push_back({option, {}});
        continue;
      }
      std::optional<std::string> value = valueAfter(argument.substr(at + 1));
      if (!value) return needsValue(shortForm(option->shortName), *option);
      line.options.push_back({option, std::move(*value)});
      return std::nullopt;
    }
    return std::nullopt;
  }

  std::variant<int, CommandLine> run() {
    bool optionsEnded = false;
    while (next < arguments.size()) {
      const std::string_view argument = arguments[next++];
      // Tested before "--" is, so a second "--" is an operand.
      if (optionsEnded || !looksLikeOption(argument)) {
        line.operands.emplace_back(argument);
        continue;
      }
      if (argument == "--") {
        optionsEnded = true;
        continue;
      }
      // Help and version stand alone; a second one, or one after others, is one too many.
      if (isHelp(argument) || isVersion(argument)) {
        return usageError(program, "unexpected argument " + quoted(argument));
      }
      const std::optional<int> status =
          argument.starts_with("--") ? readLong(argument) : readShortGroup(argument);
      if (status) return *status;
    }
    // A member is not moved implicitly on return; without the move the whole command line would be
    // copied.
    return std::move(line);
  }
};

}  // namespace

std::string versionLine(std::string_view name) {
  return std::string(name) + " " + TOVAKE_VERSION;
}

std::string versionText(std::string_view name) {
  return versionLine(name) + "\n" + TOVAKE_COPYRIGHT + "\n" + TOVAKE_LICENCE +
         ": free to use, copy, modify and share; there is NO WARRANTY.\n";
}

namespace {

// The limit counts characters as shown, so an escaped byte costs four, and an escape is never
// split. With a limit of 20, 19 letters and a newline show the letters and "...", since 19 + 4
// exceeds 20. The quotes and the dots are not counted.
std::string quotedUpTo(std::string_view argument, std::size_t shownCharacters) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  for (const char character : argument) {
    const auto byte = static_cast<unsigned char>(character);
    std::string piece(1, character);
    // The backslash is escaped as well, so that a typed "\x0a" cannot be mistaken for an escaped
    // newline.
    if (byte < 0x20 || byte >= 0x7F || byte == '\\') {
      piece = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
    }
    if (shown.size() + piece.size() > shownCharacters) {
      shown += "...";
      break;
    }
    shown += piece;
  }
  return "'" + shown + "'";
}

}  // namespace

std::string quoted(std::string_view argument) {
  return quotedUpTo(argument, kShownCharacters);
}

std::string quotedInFull(std::string_view argument) {
  return quotedUpTo(argument, std::string_view::npos);
}

int usageError(const Program& program, std::string_view problem) {
  const std::string name(program.name);
  // Nothing is left to tell when even standard error cannot be written.
  sys::writeAll(STDERR_FILENO,
                name + ": " + std::string(problem) + " (try '" + name + " --help')\n");
  return kUsageStatus;
}

// An empty result means not answered; status 0 is a real answer, so callers must test for
// presence, not for a nonzero value.
std::optional<int> answerHelpOrVersion(const Program& program, std::span<char* const> arguments) {
  if (arguments.size() != 1) return std::nullopt;
  const std::string_view argument = arguments[0];
  if (isHelp(argument)) return writeOut(program.usage);
  if (isVersion(argument)) return writeOut(versionText(program.name));
  return std::nullopt;
}

std::variant<int, CommandLine> parseArguments(const Program& program,
                                              std::span<const Option> options,
                                              std::span<char* const> arguments) {
  if (const auto status = answerHelpOrVersion(program, arguments)) return *status;
  // A lone help or version has returned above, so a second argument exists here.
  if (!arguments.empty() && (isHelp(arguments[0]) || isVersion(arguments[0]))) {
    // Help or version with more after it: the error names what follows.
    const std::string_view named = arguments[1];
    // After --help, "--bogus=1" is reported as unknown option '--bogus', while an option the
    // program has, an operand or "--" is an unexpected argument, shown with any "=" part.
    const bool unknown = looksLikeOption(named) && !isKnownOption(options, named) && named != "--";
    return usageError(program, std::string(unknown ? "unknown option " : "unexpected argument ") +
                                   quoted(unknown ? named.substr(0, named.find('=')) : named));
  }
  return Parser{program, options, arguments, 0, {}}.run();
}

std::optional<int> answerArguments(const Program& program, std::span<char* const> arguments) {
  // With an empty option table no option can be accepted, so only operands are left to refuse.
  const auto parsed = parseArguments(program, {}, arguments);
  if (const int* status = std::get_if<int>(&parsed)) return *status;
  const CommandLine& line = std::get<CommandLine>(parsed);
  if (line.operands.empty()) return std::nullopt;
  return usageError(program, "unexpected argument " + quoted(line.operands.front()));
}

}  // namespace cli

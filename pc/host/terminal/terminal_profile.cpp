/*
 * Gathers what the environment, terminfo and the locale say about the terminal and lets the
 * choosing functions turn it into a colour depth and a character set. Finding the codeset switches
 * the whole process's locale for a moment, so no other thread may use the locale meanwhile.
 */
#include "pc/host/terminal/terminal_profile.hpp"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <optional>

#include "pc/host/terminal/terminfo.hpp"

namespace pc::terminal {
namespace {

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// The locale named in the environment, as setlocale looks for it.
std::string localeName() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset, and the next one is asked.
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace

TerminalProfile profileNow(const TerminalFeatures& features) {
  const TerminalEnvironment environment = environmentNow();
  const TerminalType type = readTerminalType(environment.term);
  return TerminalProfile{chooseColourDepth(environment, type, features.directColour),
                         characterSetFor(localeCodeset())};
}

TerminalEnvironment environmentNow() {
  return TerminalEnvironment{variable("TERM"), variable("COLORTERM"), variable("STY").has_value(),
                             variable("TMUX").has_value(), variable("MLTERM").has_value()};
}

std::string localeCodeset() {
  // Copied, because the next setlocale call may overwrite the string this points to.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  std::string codeset;
  if (std::setlocale(LC_ALL, "") != nullptr) {
    codeset = nl_langinfo(CODESET);
  } else {
    // A locale that is not installed here still names the terminal's encoding.
    const std::string name = localeName();
    const std::size_t dot = name.find('.');
    // With de_DE.ISO-8859-15@euro this gives ISO-8859-15; without an @ the count is huge and the
    // name is taken to its end.
    if (dot != std::string::npos) codeset = name.substr(dot + 1, name.find('@', dot) - dot - 1);
  }
  std::setlocale(LC_ALL, previous.c_str());
  return codeset;
}

}  // namespace pc::terminal

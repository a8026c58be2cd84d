#include "pc/host/terminal/terminal_type.hpp"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace pc::terminal {
namespace {

// A TERM too long to quote whole in a message of one line.
constexpr std::size_t kLongestQuotedName = 24;

// tigetstr's answer for a capability the entry lacks, or one that is not a string.
bool hasString(const char* capability) {
  const char* value = tigetstr(capability);
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

}  // namespace

TerminalType readTerminalType(std::optional<std::string> name) {
  TerminalType type;
  type.name = std::move(name);
  if (!type.name || type.name->empty()) {
    type.name.reset();
    type.cursorAddressing = false;
    return type;
  }
  int found = 0;
  // Only reads the entry; the output descriptor is only for padding, which is not used.
  if (setupterm(type.name->c_str(), STDOUT_FILENO, &found) != OK || found != 1) return type;
  type.cursorAddressing = hasString("cup");
  type.directColour = tigetflag("RGB") > 0 || tigetflag("Tc") > 0 || tigetnum("RGB") > 0;
  type.colours = tigetnum("colors");
  if (type.colours < 0) type.colours = -1;
  del_curterm(cur_term);
  cur_term = nullptr;
  return type;
}

std::string terminalTypeProblem(const TerminalType& type) {
  if (!type.name) return "TERM is not set: it must name the terminal's type";
  if (type.cursorAddressing) return {};
  std::string name = *type.name;
  if (name.size() > kLongestQuotedName) name = name.substr(0, kLongestQuotedName) + "...";
  return "TERM=" + name + ": that terminal cannot move the cursor";
}

}  // namespace pc::terminal

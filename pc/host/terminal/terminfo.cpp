#include "pc/host/terminal/terminfo.hpp"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace pc::terminal {
namespace {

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

}  // namespace pc::terminal

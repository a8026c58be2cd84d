#include "pc/host/probe/terminal_type.hpp"

namespace pc::terminal {
namespace {

// A TERM too long to quote whole in a message of one line.
constexpr std::size_t kLongestQuotedName = 24;

}  // namespace

std::string terminalTypeProblem(const TerminalType& type) {
  if (!type.name) return "TERM is not set: it must name the terminal's type";
  if (type.cursorAddressing) return {};
  std::string name = *type.name;
  if (name.size() > kLongestQuotedName) name = name.substr(0, kLongestQuotedName) + "...";
  return "TERM=" + name + ": that terminal cannot move the cursor";
}

}  // namespace pc::terminal

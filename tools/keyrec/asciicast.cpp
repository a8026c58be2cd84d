/*
 * Builds the whole cast in memory as one string; ordered_json keeps the header's keys in the order
 * written here.
 */
#include "tools/keyrec/asciicast.hpp"

#include <nlohmann/json.hpp>

#include "pc/host/cells/terminal_frame.hpp"

namespace keyrec {

std::string asciicastOf(std::string_view title, std::span<const pc::CastEvent> events) {
  const nlohmann::ordered_json header = {
      {"version", 2},
      {"width", pc::terminal::TerminalFrame::kColumns},
      {"height", pc::terminal::TerminalFrame::kRows},
      {"title", title},
  };
  std::string cast = header.dump() + "\n";
  for (const pc::CastEvent& event : events) {
    // Dividing by 1000.0 keeps the fraction: 1500 ms becomes 1.5. dump escapes line feeds, keeping
    // each event on one line.
    cast +=
        nlohmann::json::array({static_cast<double>(event.atMs) / 1000.0, "o", event.output}).dump();
    cast += "\n";
  }
  return cast;
}

}  // namespace keyrec

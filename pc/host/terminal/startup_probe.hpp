#pragma once
// Asks the terminal about itself once, when the host has just taken it over: whether it shows
// direct colour and sixel pictures, and the size of its cells in pixels.

#include <string>

#include "pc/host/probe/terminal_features.hpp"
#include "pc/host/terminal/terminal_session.hpp"

namespace pc::terminal {

// The longest the probe waits for the replies; a terminal that answers at all answers at once.
constexpr int kProbeTimeoutMs = 100;

// Sends the questions and reads the replies until the last has come or the time-out has
// passed. What the user typed meanwhile is appended to `typed`, for the key decoder.
TerminalFeatures probeTerminal(TerminalSession& session, std::string& typed);

}  // namespace pc::terminal

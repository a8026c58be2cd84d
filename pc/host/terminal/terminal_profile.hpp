#pragma once
// The profile of the terminal the program runs on, read from the environment, terminfo and the
// locale.

#include <string>

#include "pc/host/probe/profile_choice.hpp"
#include "pc/host/probe/terminal_features.hpp"

namespace pc::terminal {

// From the environment, terminfo, the locale and what the start-up probe found.
TerminalProfile profileNow(const TerminalFeatures& features);

TerminalEnvironment environmentNow();

// The locale's character set (setlocale(LC_ALL, "") and nl_langinfo(CODESET)). The program's
// own locale is left as it was, so nothing else changes with the user's locale.
std::string localeCodeset();

}  // namespace pc::terminal

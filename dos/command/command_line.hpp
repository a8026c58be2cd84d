#pragma once
// Splits a command line into words and an output redirection. The line is only ever parsed
// here; no part of it reaches a host shell.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos::command {

struct Redirection {
  std::string fileName;
  bool append = false;  // ">>" rather than ">"
};

struct CommandLine {
  std::vector<std::string> words;  // the command word first
  std::optional<Redirection> redirection;
  std::string errorLine;  // set when the line cannot be run as written
};

// Words are separated by spaces or tabs; double quotes group a name that holds spaces or
// redirection characters. `>` or `>>` outside quotes takes the next word as the output file
// and may touch its neighbours ("dir *.lzh>qambit.seq"). Input redirection and pipes are not
// supported.
CommandLine parseCommandLine(std::string_view line);

}  // namespace dos::command

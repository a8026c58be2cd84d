#pragma once
// The built-in commands. Each takes the words after the command word and returns what it
// printed, each line ended by "\r\n"; none throws for a host error.

#include <string>
#include <string_view>
#include <vector>

#include "dos/command/command_line.hpp"

namespace dos::command {

std::string deleteFiles(const std::vector<std::string>& arguments);    // del, erase
std::string renameFiles(const std::vector<std::string>& arguments);    // ren, rename
std::string listDirectory(const std::vector<std::string>& arguments);  // dir
std::string runArchiver(const std::vector<std::string>& arguments);    // lha

// Puts a command's output into the redirection's file in place of the screen. Returns what is
// printed instead: nothing when it worked, else one line saying why nothing was written.
std::string writeRedirectedOutput(const Redirection& redirection, std::string_view output);

}  // namespace dos::command

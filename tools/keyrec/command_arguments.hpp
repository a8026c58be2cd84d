#pragma once
// The arguments of one keyrec command after its name: its options, and its file names (every
// argument that is no option, "-" alone included, and every one after "--").

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace keyrec {

// Takes the argument after the option as its value; none when the option is the last argument.
using TakeValue = std::function<std::optional<std::string_view>()>;

// Reads one option of the command; false for an option the command does not take.
using ReadOption = std::function<bool(std::string_view option, const TakeValue& takeValue)>;

// The command's file names, in order; each option goes to `readOption`. Throws UsageError
// ("unknown option 'X' for COMMAND") for an option it does not take, and whatever readOption
// throws.
std::vector<std::string_view> readCommandArguments(std::string_view command,
                                                   std::span<char* const> arguments,
                                                   const ReadOption& readOption);

}  // namespace keyrec

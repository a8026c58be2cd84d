#pragma once
// The hidden names under which the DOS layer keeps its own unfinished files in the current
// directory, named once here for the code that makes them and for the sweep that removes what a
// run ended by force left behind. Each holds a number of the run's own, so that two never meet.

#include <string>
#include <string_view>

namespace dos::host {

// A member's output where the file system has no unnamed files: ".member-PID-N.tmp".
inline constexpr std::string_view kMemberPrefix = ".member-";
// Redirected output before it replaces its file: ".dir-output-PID-N.tmp".
inline constexpr std::string_view kRedirectPrefix = ".dir-output-";
// An extracted member kept off its public name until its rename: ".held-N.tmp".
inline constexpr std::string_view kHeldPrefix = ".held-";
inline constexpr std::string_view kWorkFileSuffix = ".tmp";

// The held name with this number.
std::string heldFileName(unsigned number);

// Whether `name` has the form of one of the names above (or of the six-letter redirect names of
// earlier versions, ".dir-output-XXXXXX"), and so is a work file no user would make.
bool isWorkFileName(std::string_view name);

}  // namespace dos::host

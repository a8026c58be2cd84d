#pragma once
// The renamer's two work files in the current directory and the files open on them.

#include <string_view>

#include "renamer/platform/text_files.hpp"

namespace renamer {

// The command interpreter's listing of the .lzh files.
inline constexpr std::string_view kListingFileName = "qambit.seq";
// The archive base names, one a line; written under the lower-case name, read under the upper.
inline constexpr std::string_view kNameListWriteName = "qambit2.seq";
inline constexpr std::string_view kNameListReadName = "QAMBIT2.SEQ";

inline FileNumber listingFile = 0;
inline FileNumber nameListFile = 0;

}  // namespace renamer

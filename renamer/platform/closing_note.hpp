#pragma once
// A line for standard error once the display is handed back, where the user still reads it
// (the screen the line would have gone to may be cleared by then).

#include <string>
#include <string_view>

namespace renamer {

// Replaces any note left before.
void leaveClosingNote(std::string_view text);

// The note, ended by a newline, or the empty text when none was left; the note is gone after.
std::string takeClosingNote();

}  // namespace renamer

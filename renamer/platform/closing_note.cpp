#include "renamer/platform/closing_note.hpp"

#include <utility>

namespace renamer {
namespace {

// Holds at most one pending note; taking it leaves this empty again.
std::string note;

}  // namespace

void leaveClosingNote(std::string_view text) {
  note = std::string(text) + "\n";
}

std::string takeClosingNote() {
  return std::exchange(note, {});
}

}  // namespace renamer

/*
 * Turns the graphic screen into strings that tests can compare, and handles the files around each
 * test. Pixel checks go through regionMismatch, whose empty result means a match, and text checks
 * through paintedText, which marks damaged cells. The fixture writes the name list into the shared
 * nameListFile, where the renamer's own code then finds it, and closes it at the end.
 */
#include "tests/renamer/graphics/renamer_screen.hpp"

#include <sstream>

#include "renamer/platform/text_files.hpp"
#include "renamer/work_files.hpp"

namespace renamer::testing {

std::string regionMismatch(const pc::GraphicScreen& screen, const Region& region) {
  int differing = 0, firstX = 0, firstY = 0, firstAttribute = 0;
  for (int y = region.top; y <= region.bottom; ++y) {
    for (int x = region.left; x <= region.right; ++x) {
      if (screen.pixel(x, y) == region.attribute) continue;
      // The first difference in reading order is kept for the message; later ones are only
      // counted.
      if (differing++ == 0) {
        firstX = x;
        firstY = y;
        firstAttribute = screen.pixel(x, y);
      }
    }
  }
  if (differing == 0) return {};
  std::ostringstream message;
  message << region.what << " (" << region.left << "," << region.top << ")-(" << region.right << ","
          << region.bottom << ") should be attribute " << int{region.attribute} << ": " << differing
          << " pixels differ, the first (" << firstX << "," << firstY << ") is attribute "
          << firstAttribute;
  return message.str();
}

std::string paintedText(const pc::GraphicScreen& screen, int row, int column, int length) {
  std::string text;
  for (int offset = 0; offset < length; ++offset) {
    const pc::GraphicScreen::TextCell& cell = screen.textCell(column + offset, row);
    // A real '#' in the text would look the same as a cell that is not intact.
    text += cell.intact ? static_cast<char>(cell.character) : '#';
  }
  return text;
}

// Files are closed first because the base class then removes the directory they lie in.
void RenamerScreenTest::TearDown() {
  closeAllFiles();
  ScratchDirectoryTest::TearDown();
}

void RenamerScreenTest::writeNameList(const std::vector<std::string>& names) {
  // Opened for appending, so a second call in one test would add to the names already there.
  nameListFile = openForAppending(kNameListWriteName);
  for (const std::string& name : names) writeLine(nameListFile, name);
}

}  // namespace renamer::testing

#include "tests/renamer_graphics/renamer_screen.hpp"

#include <stdlib.h>

#include <cerrno>
#include <sstream>
#include <system_error>

#include "renamer/platform/text_files.hpp"
#include "renamer/work_files.hpp"

namespace renamer::testing {

std::string regionMismatch(const pc::GraphicScreen& screen, const Region& region) {
  int differing = 0, firstX = 0, firstY = 0, firstAttribute = 0;
  for (int y = region.top; y <= region.bottom; ++y) {
    for (int x = region.left; x <= region.right; ++x) {
      if (screen.pixel(x, y) == region.attribute) continue;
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
    text += cell.intact ? static_cast<char>(cell.character) : '#';
  }
  return text;
}

RenamerScreenTest::RenamerScreenTest() : previousDirectory_(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "renamer-graphics.XXXXXX");
  if (mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category());
  directory_ = pattern;
  std::filesystem::current_path(directory_);
}

RenamerScreenTest::~RenamerScreenTest() {
  closeAllFiles();
  std::error_code ignored;
  std::filesystem::current_path(previousDirectory_, ignored);
  std::filesystem::remove_all(directory_, ignored);
}

void RenamerScreenTest::writeNameList(const std::vector<std::string>& names) {
  nameListFile = openForAppending(kNameListWriteName);
  for (const std::string& name : names) writeLine(nameListFile, name);
}

}  // namespace renamer::testing

/*
 * Puts an emulated machine and a scratch directory around each renamer test, and turns screens
 * into strings that can be compared. SetUp and TearDown bracket the test in mirrored order. A
 * program under test ends by throwing, and exitStatusOf turns that into a number.
 */
#include "tests/renamer/renamer_test_support.hpp"

#include "renamer/platform/screen.hpp"
#include "renamer/platform/text_files.hpp"

namespace renamer::testing_support {

namespace fs = std::filesystem;

void RenamerTest::SetUp() {
  ScratchDirectoryTest::SetUp();
  attachment_ = std::make_unique<pc::Attachment>(machine, host);
  // The screen services keep a little state of their own between calls; a mode switch resets it.
  setScreenMode(ScreenMode::text);
}

// Files are closed while the scratch directory still stands, and the machine is detached before
// the base class finishes.
void RenamerTest::TearDown() {
  closeAllFiles();
  attachment_.reset();
  ScratchDirectoryTest::TearDown();
}

int RenamerTest::exitStatusOf(const std::function<void()>& program) {
  try {
    program();
  } catch (const pc::ProgramExit& exit) {
    // Only this path gives the program's own status; the other two record a failure and return -1.
    return exit.status;
  } catch (const pc::InputExhausted& waiting) {
    ADD_FAILURE() << "the program waits for a key the test did not script";
    return -1;
  }
  ADD_FAILURE() << "the program returned instead of ending";
  return -1;
}

void copyFixture(const std::string& fixture, const std::string& name) {
  fs::copy_file(test_support::lzhFixture(fixture), name, fs::copy_options::overwrite_existing);
}

std::string rowText(const pc::TextScreen& screen, int row) {
  std::string text;
  for (int column = 1; column <= pc::TextScreen::kColumns; ++column) {
    text += static_cast<char>(screen.at(column, row).character);
  }
  return text;
}

std::string trimmedRow(const pc::TextScreen& screen, int row) {
  std::string text = rowText(screen, row);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string graphicText(const pc::GraphicScreen& screen, int row, int firstColumn) {
  std::string text;
  for (int column = firstColumn; column <= pc::GraphicScreen::kColumns; ++column) {
    const auto& cell = screen.textCell(column, row);
    text += cell.intact ? static_cast<char>(cell.character) : '~';
  }
  text.erase(text.find_last_not_of('~') + 1);
  return text;
}

}  // namespace renamer::testing_support

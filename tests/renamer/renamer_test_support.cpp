#include "renamer_test_support.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "renamer/platform/screen.hpp"
#include "renamer/platform/text_files.hpp"

namespace renamer::testing_support {

namespace fs = std::filesystem;

void RenamerTest::SetUp() {
  previousDirectory_ = fs::current_path();
  std::string pattern = (fs::temp_directory_path() / "renamer-test-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  directory_ = pattern;
  fs::current_path(directory_);
  attachment_ = std::make_unique<pc::Attachment>(machine, host);
  // The screen services keep a little state of their own between calls; a mode switch resets it.
  setScreenMode(ScreenMode::text);
}

void RenamerTest::TearDown() {
  closeAllFiles();
  attachment_.reset();
  fs::current_path(previousDirectory_);
  std::error_code ignored;
  fs::remove_all(directory_, ignored);
}

int RenamerTest::exitStatusOf(const std::function<void()>& program) {
  try {
    program();
  } catch (const pc::ProgramExit& exit) {
    return exit.status;
  } catch (const pc::InputExhausted& waiting) {
    ADD_FAILURE() << "the program waits for a key the test did not script";
    return -1;
  }
  ADD_FAILURE() << "the program returned instead of ending";
  return -1;
}

void writeFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << name;
}

std::string readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> directoryNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void copyFixture(const std::string& fixture, const std::string& name) {
  fs::copy_file(fs::path(TOVAKE_LZH_FIXTURES) / fixture, name,
                fs::copy_options::overwrite_existing);
}

std::string fixtureDescription(const std::string& fixture, int lines) {
  std::ostringstream text;
  for (int line = 1; line <= lines; ++line) {
    text << fixture << ": description line " << line << "\r\n";
  }
  return text.str();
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

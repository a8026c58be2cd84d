// The confirmation page: the question with its bright Y, the grid of the first 80 names, and the
// one key that answers it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "renamer/platform/text_files.hpp"
#include "renamer/stages.hpp"
#include "renamer/work_files.hpp"
#include "tests/renamer/graphics/renamer_screen.hpp"

namespace renamer::testing {
namespace {

// The blank at the end is part of the question and is checked as a painted cell.
constexpr const char* kQuestion = "Verify first files page, Correct ? <Y/N> ";

// One zero is put in front of numbers below 10, so 1 gives "ARC01" and 81 gives "ARC81", five
// characters each up to 99.
std::vector<std::string> numberedNames(int count) {
  std::vector<std::string> names;
  for (int number = 1; number <= count; ++number) {
    names.push_back("ARC" + std::string(number < 10 ? "0" : "") + std::to_string(number));
  }
  return names;
}

class ConfirmationPageTest : public RenamerScreenTest {
 protected:
  // The screen as the page finds it: title frame, listing shown, animation played.
  ConfirmationPageTest() {
    // The order matters: the animation's page frame is drawn over the title frame. The wait
    // counter is installed afterwards, so waits_ counts the page's waits alone.
    drawTitleFrame();
    playOpeningAnimation();
    host_.onWait = [this] { ++waits_; };
  }

  // Runs the page, answering it with `key` once it waits.
  Answer answerWith(char key) {
    host_.onWait = [this, key] {
      // The key is pushed on the first wait only, so a page that asked for a second key would not
      // be given one.
      if (waits_++ == 0) machine_.keyboard.pushKey(static_cast<std::uint8_t>(key));
    };
    return confirmFirstPage();
  }

  // Whether any row of painted cells holds the text.
  bool shown(const std::string& text) const {
    // The text must lie within one row with no gap, since a cell not painted or drawn over reads
    // as '#' and breaks the match.
    for (int row = 1; row <= pc::GraphicScreen::kRows; ++row) {
      if (paintedText(machine_.graphic, row, 1, pc::GraphicScreen::kColumns).find(text) !=
          std::string::npos) {
        return true;
      }
    }
    return false;
  }

  // How often the host was asked to wait since the constructor; 0 means the page found its key at
  // once.
  int waits_ = 0;
};

TEST_F(ConfirmationPageTest, QuestionOnRowThreeWithItsYInBrightWhite) {
  writeNameList({"GAMES"});
  answerWith('y');
  const std::string question = kQuestion;
  EXPECT_EQ(paintedText(machine_.graphic, 3, 13, static_cast<int>(question.size())), question);
  for (int column = 13; column < 13 + static_cast<int>(question.size()); ++column) {
    // The question starts in column 13 and its Y is the 37th character, so the Y lands in column
    // 13 + 36 = 49.
    EXPECT_EQ(machine_.graphic.textCell(column, 3).attribute, column == 49 ? kWhite : kBlack)
        << "column " << column;
  }
  EXPECT_EQ(machine_.graphic.textCell(49, 3).character, 'Y');
}

// Names run down 16 rows from row 5, then move 15 columns right. Name 17 is the first of the
// second column at row 5, column 22; name 80 has index 79 = 4 * 16 + 15, which gives column 7 + 4
// * 15 = 67 and row 5 + 15 = 20.
TEST_F(ConfirmationPageTest, NamesFillFiveColumnsOfSixteenAndThePageEndsAtEighty) {
  const std::vector<std::string> names = numberedNames(81);
  writeNameList(names);
  answerWith('y');
  const struct {
    int number, row, column;
  } positions[] = {{1, 5, 7}, {16, 20, 7}, {17, 5, 22}, {80, 20, 67}};
  for (const auto& position : positions) {
    const std::string& name = names[position.number - 1];
    EXPECT_EQ(paintedText(machine_.graphic, position.row, position.column, 5), name)
        << "name " << position.number;
    EXPECT_EQ(machine_.graphic.textCell(position.column, position.row).attribute, kBlack);
  }
  // Index 80 is the 81st name, "ARC81", the first that no longer fits.
  EXPECT_FALSE(shown(names[80]));
  // The page read no further than the names it shows.
  ASSERT_FALSE(atEndOfFile(nameListFile));
  EXPECT_EQ(readLine(nameListFile), names[80]);
}

TEST_F(ConfirmationPageTest, EmptyNameTakesItsPlaceInTheGrid) {
  writeNameList({"ALPHA", "", "GAMMA"});
  answerWith('y');
  EXPECT_EQ(paintedText(machine_.graphic, 5, 7, 5), "ALPHA");
  // Nothing is painted for the empty name, but GAMMA still goes to row 7, not up into the gap.
  EXPECT_EQ(paintedText(machine_.graphic, 6, 7, 8), "########");
  EXPECT_EQ(paintedText(machine_.graphic, 7, 7, 5), "GAMMA");
}

TEST_F(ConfirmationPageTest, EmptyListShowsTheQuestionAndWaitsForTheKey) {
  writeNameList({});
  EXPECT_EQ(answerWith('n'), Answer::stop);
  EXPECT_EQ(waits_, 1);
  EXPECT_TRUE(shown(kQuestion));
  // The '#' rows also show that the title frame's label on row 6 is covered by the page frame.
  for (int row = 4; row <= pc::GraphicScreen::kRows; ++row) {
    EXPECT_EQ(paintedText(machine_.graphic, row, 1, pc::GraphicScreen::kColumns),
              std::string(pc::GraphicScreen::kColumns, '#'))
        << "row " << row;
  }
}

// One key and the answer it must give. Extended keys such as Up and F1 take two codes, a 0
// followed by the scan code.
struct KeyCase {
  const char* name;
  std::vector<std::uint8_t> codes;  // as they reach the keyboard buffer
  Answer answer;
};

void PrintTo(const KeyCase& key, std::ostream* out) {
  *out << key.name;
}

class PageAnswerTest : public ConfirmationPageTest,
                       public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PageAnswerTest, OnlyNStops) {
  writeNameList({"GAMES"});
  host_.onWait = [this] {
    // All codes of the key arrive together in the first wait, as a real extended key does; later
    // waits add nothing.
    if (waits_++ > 0) return;
    for (const std::uint8_t code : GetParam().codes) machine_.keyboard.pushKey(code);
  };
  EXPECT_EQ(confirmFirstPage(), GetParam().answer);
  // A second code left in the buffer would be taken as the answer to some later question.
  EXPECT_TRUE(machine_.keyboard.empty()) << "the whole key is taken";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PageAnswerTest,
    ::testing::Values(KeyCase{"y", {'y'}, Answer::proceed}, KeyCase{"Y", {'Y'}, Answer::proceed},
                      KeyCase{"Enter", {13}, Answer::proceed},
                      KeyCase{"Space", {' '}, Answer::proceed},
                      KeyCase{"Esc", {27}, Answer::proceed},
                      KeyCase{"Up", {0, 0x48}, Answer::proceed},
                      KeyCase{"F1", {0, 0x3B}, Answer::proceed}, KeyCase{"n", {'n'}, Answer::stop},
                      KeyCase{"N", {'N'}, Answer::stop}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Code 3 arrives at 100 ms and 'n' at 5000 ms, so a clock at 5000 or more proves that Ctrl-C did
// not answer the page.
TEST_F(ConfirmationPageTest, CtrlCIsIgnoredAndThePageKeepsWaiting) {
  writeNameList({"GAMES"});
  host_.scriptKey(3, 100);
  host_.scriptKey('n', 5000);
  EXPECT_EQ(confirmFirstPage(), Answer::stop);
  EXPECT_GE(host_.nowMs(), 5000u);
}

// Keys typed ahead count here, unlike in the error report. The clock at 0 also shows that neither
// the animation nor the page let time pass.
TEST_F(ConfirmationPageTest, KeyAlreadyWaitingIsTakenAtOnce) {
  writeNameList({"GAMES"});
  machine_.keyboard.pushKey('N');
  EXPECT_EQ(confirmFirstPage(), Answer::stop);
  EXPECT_EQ(waits_, 0);
  EXPECT_EQ(host_.nowMs(), 0u);
}

}  // namespace
}  // namespace renamer::testing

// The platform's error report: the message shown, a key wait that ignores keys typed earlier,
// then the program's end with status 1, its files closed and the text screen back.

#include "renamer/platform/error_report.hpp"

#include <functional>
#include <string>

#include "renamer/platform/screen.hpp"
#include "renamer/platform/text_files.hpp"
#include "renamer_test_support.hpp"

namespace renamer {
namespace {

using testing_support::RenamerTest;

// One failing platform call, the screen it is made on and the message it must bring up.
struct ErrorCase {
  const char* name;
  bool onGraphicScreen;
  std::function<void()> failingCall;
  std::string message;
};
void PrintTo(const ErrorCase& c, std::ostream* out) {
  *out << c.name;
}

// Also serves the plain TEST_F cases below, which have no parameter and so must not call
// GetParam().
class ErrorReport : public RenamerTest, public ::testing::WithParamInterface<ErrorCase> {
 protected:
  // Whether the message is on the screen in use, anywhere.
  bool messageShown(const std::string& message) const {
    // Reads whichever screen is in use at the moment of the call, since the mode changes when the
    // program ends.
    for (int row = 1; row <= 25; ++row) {
      const std::string shown = machine.mode() == pc::VideoMode::graphic
                                    ? testing_support::graphicText(machine.graphic, row)
                                    : testing_support::rowText(machine.text, row);
      if (shown.find(message) != std::string::npos) return true;
    }
    return false;
  }
};

// In milliseconds of the host's own clock, which nowMs() reports and scriptKey() schedules by.
constexpr std::uint64_t kAnswerMs = 5000;

TEST_P(ErrorReport, ShowsTheMessageWaitsForAKeyAndEndsWithStatus1) {
  const ErrorCase& c = GetParam();
  if (c.onGraphicScreen) setScreenMode(ScreenMode::graphic);
  // Opened before the failure so that its number can be tried again after the end.
  const FileNumber open = openForAppending("OPEN.TXT");  // the end must close it

  // Keys typed before the error, in the buffer and on their way, do not answer it.
  machine.keyboard.pushKey('a');
  host.scriptKey('b', 0);
  // This is the key that answers the error.
  host.scriptKey('c', kAnswerMs);
  bool shownWhileWaiting = false;
  // The message has to be caught during the wait, because the end may replace the screen it stands
  // on. Once seen, the flag stays true for later polls.
  host.whenPolled = [&] { shownWhileWaiting = shownWhileWaiting || messageShown(c.message); };

  EXPECT_EQ(exitStatusOf(c.failingCall), 1);
  EXPECT_TRUE(shownWhileWaiting) << "\"" << c.message << "\" not on the screen during the wait";
  // Had 'a' or 'b' been accepted, the clock would still stand before 5000.
  EXPECT_GE(host.nowMs(), kAnswerMs) << "ended before the key typed after the message";
  EXPECT_EQ(machine.mode(), pc::VideoMode::text);
  // The end closed every file: an open file would still take a line.
  host.scriptKey(' ', kAnswerMs + 1000);
  // Writing to the closed number is an error in its own right, with its own key wait. The blank
  // scripted for 6000 ms answers it, and status 1 shows that the write was refused.
  EXPECT_EQ(exitStatusOf([&] { writeLine(open, "still open"); }), 1);
}

// The limits depend on the screen in use: foreground 16 is an error in graphic mode, while the
// text cases use 32 and -1. Drawing fails merely for being asked for on the text screen.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorReport,
    testing::Values(
        ErrorCase{"Foreground32", false, [] { setColours(32); }, "Illegal function call"},
        ErrorCase{"ForegroundNegative", false, [] { setColours(-1); }, "Illegal function call"},
        ErrorCase{"Background8", false, [] { setColours(7, 8); }, "Illegal function call"},
        ErrorCase{"Row26", false, [] { moveCursor(26, 1); }, "Illegal function call"},
        ErrorCase{"Row0", false, [] { moveCursor(0, 1); }, "Illegal function call"},
        ErrorCase{"Column81", false, [] { moveCursor(1, 81); }, "Illegal function call"},
        ErrorCase{"DrawingOnTheTextScreen", false, [] { drawLine(0, 0, 10, 10, 1); },
                  "Illegal function call"},
        ErrorCase{"GraphicForeground16", true, [] { setColours(16); }, "Illegal function call"},
        ErrorCase{"GraphicBackground64", true, [] { setColours(1, 64); }, "Illegal function call"},
        ErrorCase{"PaletteAttribute16", true, [] { setPaletteEntry(16, 1); },
                  "Illegal function call"},
        ErrorCase{"PaletteColourValue64", true, [] { setPaletteEntry(1, 64); },
                  "Illegal function call"},
        ErrorCase{"BoxAttribute16", true, [] { fillBox(0, 0, 10, 10, 16); },
                  "Illegal function call"},
        ErrorCase{"MissingFile", false, [] { openForReading("NOTHERE.SEQ"); }, "File not found"},
        ErrorCase{"MissingFileOnTheGraphicScreen", true, [] { openForReading("qambit.seq"); },
                  "File not found"}),
    [](const auto& info) { return std::string(info.param.name); });

// The text starts in column 20, hence the 19 blanks in front of it. The message must move to row
// 11 rather than continue row 10.
TEST_F(ErrorReport, MessageStartsOnARowOfItsOwn) {
  moveCursor(10, 20);
  printText("half a line");
  host.scriptKey(' ', kAnswerMs);
  EXPECT_EQ(exitStatusOf([] { openForReading("NOTHERE.SEQ"); }), 1);
  EXPECT_EQ(testing_support::trimmedRow(machine.text, 10), std::string(19, ' ') + "half a line");
  EXPECT_EQ(testing_support::trimmedRow(machine.text, 11), "File not found");
}

// A normal end shows no message and waits for no key, so none is scripted. The line reaching the
// disk proves that the file was closed with its contents written.
TEST_F(ErrorReport, ProgramEndClosesFilesKeepsTheTextScreenAndEndsWith0) {
  moveCursor(5, 1);
  printText("kept");
  const FileNumber out = openForAppending("OUT.TXT");
  writeLine(out, "buffered");
  EXPECT_EQ(exitStatusOf([] { endProgram(); }), 0);
  EXPECT_EQ(testing_support::readFile("OUT.TXT"), "buffered\r\n");
  EXPECT_EQ(testing_support::trimmedRow(machine.text, 5), "kept");
}

// "old" was printed before the switch to graphics, so 25 blank rows show that the way back clears
// the text screen instead of restoring it.
TEST_F(ErrorReport, ProgramEndFromTheGraphicScreenGoesBackToAClearedTextScreen) {
  moveCursor(5, 1);
  printText("old");
  setScreenMode(ScreenMode::graphic);
  EXPECT_EQ(exitStatusOf([] { endProgram(); }), 0);
  EXPECT_EQ(machine.mode(), pc::VideoMode::text);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(testing_support::trimmedRow(machine.text, row), "");
}

}  // namespace
}  // namespace renamer

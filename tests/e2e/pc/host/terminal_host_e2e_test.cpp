// The terminal host on a real pseudo-terminal, read back through a terminal emulator.

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "pc/colours.hpp"
#include "pc/cp437.hpp"
#include "pc/host/pixels/kitty_encoder.hpp"
#include "pc/host/pixels/sixel_encoder.hpp"
#include "pc/screen_picture.hpp"
#include "tests/e2e/pc/host/demo_text.hpp"
#include "tests/e2e/support/pty_session.hpp"
#include "tests/pc/host/pixels/kitty_canvas.hpp"
#include "tests/pc/host/pixels/sixel_canvas.hpp"

namespace {

using e2e::Launch;
using e2e::PtySession;

Launch demo(std::string mode = "text") {
  Launch launch;
  launch.program = TERMINAL_DEMO_PATH;
  launch.arguments = {std::move(mode)};
  return launch;
}

// Waits until the demo has drawn its text screen.
void waitForTextScreen(PtySession& session) {
  ASSERT_TRUE(session.waitForText(10, 1, "keys:")) << session.screen().screenText();
}

void expectHandedBack(PtySession& session) {
  EXPECT_TRUE(e2e::sameModes(session.termiosAtStart(), session.termiosNow()))
      << "before: " << e2e::describeModes(session.termiosAtStart())
      << "\nafter:  " << e2e::describeModes(session.termiosNow());
  EXPECT_TRUE(session.screen().cursorVisible());
  // The default shape; libvterm shows it as a blinking block.
  EXPECT_EQ(session.screen().cursorShape(), e2e::CursorShape::block);
  EXPECT_TRUE(session.screen().cursorBlinks());
}

TEST(TerminalHostEndToEnd, TextAndColoursArriveAsDrawn) {
  PtySession session(demo());
  waitForTextScreen(session);
  EXPECT_TRUE(session.textAt(1, 1, "Hello"));
  const e2e::ScreenCell hello = session.cell(1, 1);
  EXPECT_EQ(hello.foreground, pc::textColour(14));
  EXPECT_EQ(hello.background, pc::textColour(1));
  EXPECT_FALSE(hello.blink);
  const e2e::ScreenCell blink = session.cell(2, 1);
  EXPECT_EQ(blink.character, U'B');
  EXPECT_EQ(blink.foreground, pc::textColour(4));
  EXPECT_EQ(blink.background, pc::textColour(0));
  EXPECT_TRUE(blink.blink);
  // Code page 437 arrives as the characters it stands for.
  EXPECT_TRUE(session.textAt(3, 1, "╔═╗ ☺ ░"));
  // An unused cell is a black blank, not the terminal's default colours.
  EXPECT_FALSE(session.cell(20, 70).defaultBackground);
  EXPECT_EQ(session.cell(20, 70).background, pc::textColour(0));

  EXPECT_EQ(session.screen().cursorRow(), 5);
  EXPECT_EQ(session.screen().cursorColumn(), 10);
  EXPECT_TRUE(session.screen().cursorVisible());
  EXPECT_EQ(session.screen().cursorShape(), e2e::CursorShape::underline);
  EXPECT_FALSE(session.screen().alternateScreenUsed());
}

TEST(TerminalHostEndToEnd, KeysArriveAsPcCodes) {
  PtySession session(demo());
  waitForTextScreen(session);
  // Enter as 13, Ctrl+C as the key 3, an arrow as its scan code, a lone Esc after its
  // time-out, UTF-8 as code page 437.
  session.sendKeys("\r");
  ASSERT_TRUE(session.waitForText(10, 1, "keys: 13 ")) << session.rowText(10);
  session.sendKeys("\x03");
  ASSERT_TRUE(session.waitForText(10, 1, "keys: 13 3 ")) << session.rowText(10);
  session.sendKeys("\x1b[A");
  ASSERT_TRUE(session.waitForText(10, 1, "keys: 13 3 0 72 ")) << session.rowText(10);
  session.sendKeys("\x1b");
  ASSERT_TRUE(session.waitForText(10, 1, "keys: 13 3 0 72 27 ")) << session.rowText(10);
  session.sendKeys("é\x7f");
  ASSERT_TRUE(session.waitForText(10, 1, "keys: 13 3 0 72 27 130 8 ")) << session.rowText(10);
  session.sendKeys("q");
  EXPECT_EQ(session.waitForExit(), 0);
}

TEST(TerminalHostEndToEnd, TerminalRepliesAreNoKeys) {
  // A key typed before the start-up probe's replies, and the replies a slow terminal sends
  // after the probe has stopped waiting: only the keys arrive.
  Launch launch = demo();
  PtySession session(launch);
  session.sendKeys("x");
  waitForTextScreen(session);
  session.sendKeys("\x1bP1$r0;38:2::1:2:3m\x1b\\\x1b[6;14;8t\x1b[?62;4c");
  session.sendKeys("y");
  ASSERT_TRUE(session.waitForText(10, 1, "keys: 120 121 ")) << session.rowText(10);
  session.pump(std::chrono::milliseconds(100));
  EXPECT_EQ(session.rowText(10).substr(0, 15), "keys: 120 121  ");
  session.sendKeys("q");
  EXPECT_EQ(session.waitForExit(), 0);
}

TEST(TerminalHostEndToEnd, HangUpWithoutSighupEndsAsSighupDoes) {
  // Waiting for a key, and in the graphic mode's poll loop.
  for (const char* mode : {"text", "graphic"}) {
    PtySession session(demo(mode));
    ASSERT_TRUE(session.waitFor([&] { return !session.output().empty(); })) << mode;
    session.pump(std::chrono::milliseconds(200));
    session.hangUp();
    EXPECT_EQ(session.waitForExit(), 128 + SIGHUP) << mode;
  }
}

TEST(TerminalHostEndToEnd, EveryPresentedFrameReachesTheTerminal) {
  PtySession session(demo("frames"));
  ASSERT_TRUE(session.waitForText(10, 1, "done")) << session.screen().screenText();
  // Each frame's character was sent, in order: none was coalesced away.
  const std::string& output = session.output();
  std::size_t at = 0;
  for (int code = 128; code < 144; ++code) {
    at = output.find(e2e::utf8(pc::cp437ToUnicode(static_cast<std::uint8_t>(code))), at);
    ASSERT_NE(at, std::string::npos) << "frame of code " << code << " never sent";
  }
  EXPECT_EQ(session.cell(1, 1).character, pc::cp437ToUnicode(143));
  session.sendKeys(" ");
  EXPECT_EQ(session.waitForExit(), 0);
}

TEST(TerminalHostEndToEnd, NormalEndHandsTheTerminalBack) {
  PtySession session(demo());
  waitForTextScreen(session);
  session.sendKeys("i");
  ASSERT_TRUE(
      session.waitFor([&] { return session.screen().cursorShape() == e2e::CursorShape::block; }));
  session.sendKeys("h");
  ASSERT_TRUE(session.waitFor([&] { return !session.screen().cursorVisible(); }));
  session.sendKeys("q");
  ASSERT_EQ(session.waitForExit(), 0);
  expectHandedBack(session);
  // What the program drew stays; the shell's cursor goes below the last row it used.
  EXPECT_TRUE(session.textAt(1, 1, "Hello"));
  EXPECT_EQ(session.screen().cursorRow(), 11);
  EXPECT_EQ(session.screen().cursorColumn(), 1);
  EXPECT_EQ(session.output().find("\x1b[?1049"), std::string::npos);
  // The unused rows below are the terminal's own again; the used ones keep their black.
  EXPECT_FALSE(session.cell(10, 70).defaultBackground);
  for (int row = 11; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_TRUE(session.cell(row, column).defaultBackground) << row << "," << column;
    }
  }
}

// A line drawn and at once cleared away, or switched away from, still reaches the terminal;
// a screen left blank is handed back as the terminal's own cleared screen.
TEST(TerminalHostEndToEnd, WipedScreensAreSentAsTheyStoodAndABlankEndIsClean) {
  PtySession session(demo("wipes"));
  ASSERT_TRUE(session.waitForText(1, 1, "G")) << session.screen().screenText();
  EXPECT_EQ(e2e::everShown(session.output(), {"line before the clear", "line before the switch"}),
            (std::vector<bool>{true, true}));

  session.sendKeys(" ");
  ASSERT_EQ(session.waitForExit(), 0);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const e2e::ScreenCell cell = session.cell(row, column);
      ASSERT_TRUE(cell.character == U' ' && cell.defaultBackground && cell.defaultForeground)
          << row << "," << column << "\n"
          << session.screen().screenText();
    }
  }
  EXPECT_EQ(session.screen().cursorRow(), 1);
  EXPECT_EQ(session.screen().cursorColumn(), 1);
}

TEST(TerminalHostEndToEnd, EndingSignalsHandBackAndExitWith128PlusTheSignal) {
  for (const int signalNumber : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signalNumber);
    PtySession session(demo());
    waitForTextScreen(session);
    session.sendKeys("h");
    ASSERT_TRUE(session.waitFor([&] { return !session.screen().cursorVisible(); }));
    session.sendSignal(signalNumber);
    EXPECT_EQ(session.waitForExit(), 128 + signalNumber);
    expectHandedBack(session);
    EXPECT_TRUE(session.textAt(1, 1, "Hello"));
    EXPECT_EQ(session.screen().cursorRow(), 11);
  }
}

TEST(TerminalHostEndToEnd, CrashHandsBackAndStillEndsAsACrash) {
  PtySession session(demo());
  waitForTextScreen(session);
  session.sendKeys("a");
  EXPECT_EQ(session.waitForExit(), 128 + SIGABRT);
  expectHandedBack(session);
}

// The pixel view in a terminal with its row to spare below the 80x25 cells.
Launch pixelViewDemo(std::string mode) {
  Launch launch = demo(std::move(mode));
  launch.environment = {{"TOVAKE_VIEW", "pixels"}};
  launch.rows = 26;
  return launch;
}

// The bytes of the last hand-back: from its CAN, which nothing else sends, to the end.
std::string_view lastHandBack(const std::string& output) {
  const std::size_t at = output.rfind('\x18');
  return at == std::string::npos ? std::string_view() : std::string_view(output).substr(at);
}

// The terminal keeps the last picture after the hand-back: blinking text in it must be shown,
// though the program ends while it blinks off. The PC's cursor is left out of it, the
// terminal's own cursor being on the shell's line.
TEST(TerminalHostEndToEnd, PixelViewLeavesBlinkingTextShownInItsLastPicture) {
  PtySession session(pixelViewDemo("blink-end"));
  ASSERT_EQ(session.waitForExit(), 0);
  pc::terminal::SixelCanvas canvas({8, 16}, 80, 26);  // the cell size assumed without a reply
  canvas.feed(session.output());
  ASSERT_GT(canvas.images(), 0);

  pc::Machine model;
  demo::drawText(model);
  const pc::IndexedPicture expected = pc::screenPicture(model, {true, false});
  int differing = 0;
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      differing += canvas.pixels().at(x, y) !=
                   pc::terminal::sixelColour(expected.palette[expected.at(x, y)]);
    }
  }
  EXPECT_EQ(differing, 0);
}

// What the terminal shows after each of the images in the output.
std::vector<pc::terminal::DecodedImage> imageByImage(std::string_view output) {
  pc::terminal::SixelCanvas canvas({8, 16}, 80, 26);
  std::vector<pc::terminal::DecodedImage> shown;
  const std::string_view end = "\x1b\\";
  std::size_t fed = 0;
  for (std::size_t at = output.find(end); at != std::string_view::npos;
       at = output.find(end, fed)) {
    const int images = canvas.images();
    canvas.feed(output.substr(fed, at + end.size() - fed));
    fed = at + end.size();
    if (canvas.images() > images) shown.push_back(canvas.pixels());
  }
  return shown;
}

bool showsPicture(const pc::terminal::DecodedImage& shown, const pc::IndexedPicture& picture) {
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (shown.at(x, y) != pc::terminal::sixelColour(picture.palette[picture.at(x, y)])) {
        return false;
      }
    }
  }
  return true;
}

// As in the cell view, a screen about to be cleared or switched is presented as it stood.
TEST(TerminalHostEndToEnd, PixelViewSendsWipedScreensAsTheyStood) {
  PtySession session(pixelViewDemo("wipes"));
  pc::Machine model;
  demo::drawBeforeClear(model);
  const pc::Machine beforeClear = model;
  demo::clearAndDrawBeforeSwitch(model);
  // Whether the terminal showed the screen at some point, the cursor in either phase of its
  // blink.
  const auto wasShown = [&](const pc::Machine& screen) {
    const pc::IndexedPicture withCursor = pc::screenPicture(screen, {true, true});
    const pc::IndexedPicture withoutCursor = pc::screenPicture(screen, {true, false});
    const std::vector<pc::terminal::DecodedImage> shown = imageByImage(session.output());
    return std::any_of(shown.begin(), shown.end(), [&](const auto& picture) {
      return showsPicture(picture, withCursor) || showsPicture(picture, withoutCursor);
    });
  };
  EXPECT_TRUE(session.waitFor([&] { return wasShown(beforeClear); }))
      << "the screen before the clear";
  EXPECT_TRUE(session.waitFor([&] { return wasShown(model); })) << "the screen before the switch";
  session.sendKeys(" ");
  EXPECT_EQ(session.waitForExit(), 0);
}

// However the program ends or stops, sixel display mode is off afterwards.
TEST(TerminalHostEndToEnd, PixelViewHandBackEndsSixelDisplayMode) {
  struct WayOut {
    const char* name;
    int signalNumber;  // 0: the key q
  };
  for (const WayOut way : {WayOut{"q", 0}, WayOut{"SIGTERM", SIGTERM}, WayOut{"SIGHUP", SIGHUP},
                           WayOut{"SIGTSTP", SIGTSTP}}) {
    SCOPED_TRACE(way.name);
    PtySession session(pixelViewDemo("text"));
    ASSERT_TRUE(session.waitFor([&] {
      return session.output().find(pc::terminal::kSixelDisplayModeOff) != std::string::npos;
    }));
    if (way.signalNumber == 0) {
      session.sendKeys("q");
      EXPECT_EQ(session.waitForExit(), 0);
    } else if (way.signalNumber == SIGTSTP) {
      session.sendSignal(SIGTSTP);
      ASSERT_TRUE(session.waitForStop());
    } else {
      session.sendSignal(way.signalNumber);
      EXPECT_EQ(session.waitForExit(), 128 + way.signalNumber);
    }
    EXPECT_NE(lastHandBack(session.output()).find(pc::terminal::kSixelDisplayModeOff),
              std::string_view::npos);
  }
}

// A terminal that answers the kitty graphics query gets the pictures through that protocol;
// however the program ends or stops, no picture is left over the shell's lines, and at the end
// of the program its last screen stays in cells.
TEST(TerminalHostEndToEnd, KittyPicturesAreDeletedAtEveryHandBack) {
  struct WayOut {
    const char* name;
    int signalNumber;  // 0: the key q
  };
  for (const WayOut way : {WayOut{"q", 0}, WayOut{"SIGTERM", SIGTERM}, WayOut{"SIGHUP", SIGHUP},
                           WayOut{"SIGTSTP", SIGTSTP}}) {
    SCOPED_TRACE(way.name);
    Launch launch = pixelViewDemo("text");
    launch.answersGraphicsQuery = true;
    PtySession session(launch);
    const pc::terminal::CellSizePx cell{8, 16};  // assumed without a reply
    pc::Machine model;
    demo::drawText(model);
    const auto showsDemo = [&] {
      pc::terminal::KittyCanvas canvas(cell, 80, 25);
      canvas.feed(session.output());
      const pc::terminal::RgbRaster shown = canvas.pixels();
      for (const bool cursor : {true, false}) {
        const pc::IndexedPicture expected = pc::screenPicture(model, {true, cursor});
        bool same = true;
        for (int y = 0; y < expected.height && same; ++y) {
          for (int x = 0; x < expected.width && same; ++x) {
            same = shown.at(x, y) == expected.palette[expected.at(x, y)];
          }
        }
        if (same) return true;
      }
      return false;
    };
    ASSERT_TRUE(session.waitFor(showsDemo));
    EXPECT_EQ(session.output().find(pc::terminal::kSixelStart), std::string::npos);
    if (way.signalNumber == 0) {
      session.sendKeys("q");
      EXPECT_EQ(session.waitForExit(), 0);
      EXPECT_TRUE(session.textAt(1, 1, "Hello")) << session.screen().screenText();
    } else if (way.signalNumber == SIGTSTP) {
      session.sendSignal(SIGTSTP);
      ASSERT_TRUE(session.waitForStop());
    } else {
      session.sendSignal(way.signalNumber);
      EXPECT_EQ(session.waitForExit(), 128 + way.signalNumber);
    }
    expectHandedBack(session);
    EXPECT_NE(lastHandBack(session.output()).find(pc::terminal::kKittyDeleteAll),
              std::string_view::npos);
    pc::terminal::KittyCanvas canvas(cell, 80, 25);
    canvas.feed(session.output());
    EXPECT_GT(canvas.pictures(), 0);
    EXPECT_EQ(canvas.placements(), 0u);
  }
}

TEST(TerminalHostEndToEnd, CtrlBackslashIsStillQuit) {
  PtySession session(demo());
  waitForTextScreen(session);
  session.sendKeys("\x1c");
  EXPECT_EQ(session.waitForExit(), 128 + SIGQUIT);
  expectHandedBack(session);
}

TEST(TerminalHostEndToEnd, CtrlCAsCtrlBreak) {
  PtySession session(demo("break"));
  waitForTextScreen(session);
  session.sendKeys("\x03");
  ASSERT_EQ(session.waitForExit(), 255);
  EXPECT_TRUE(session.textAt(11, 1, "break")) << session.screen().screenText();
  expectHandedBack(session);
}

TEST(TerminalHostEndToEnd, StopHandsBackAndContinueTakesOverAndRedraws) {
  PtySession session(demo());
  waitForTextScreen(session);
  session.sendKeys("\x1a");  // Ctrl+Z
  ASSERT_TRUE(session.waitForStop());
  expectHandedBack(session);

  session.screen().wipe();
  session.sendSignal(SIGCONT);
  ASSERT_TRUE(session.waitForText(1, 1, "Hello")) << session.screen().screenText();
  EXPECT_TRUE(session.waitForText(10, 1, "keys:"));
  EXPECT_FALSE(session.termiosNow().c_lflag & ECHO);
  session.sendKeys("x");
  EXPECT_TRUE(session.waitForText(10, 1, "keys: 120 ")) << session.rowText(10);
  session.sendKeys("q");
  EXPECT_EQ(session.waitForExit(), 0);
  expectHandedBack(session);
}

TEST(TerminalHostEndToEnd, ResizeRedrawsTheWholeScreen) {
  PtySession session(demo());
  waitForTextScreen(session);
  session.screen().wipe();
  session.resize(100, 30);
  EXPECT_TRUE(session.waitForText(1, 1, "Hello")) << session.screen().screenText();
  EXPECT_TRUE(session.waitForText(3, 1, "╔═╗"));
  session.sendKeys("q");
  EXPECT_EQ(session.waitForExit(), 0);
}

TEST(TerminalHostEndToEnd, GraphicScreenShowsAsHalfBlocksAndText) {
  PtySession session(demo("graphic"));
  const pc::Rgb yellow = pc::colourValue(62), blue = pc::colourValue(1);
  const pc::Rgb cyan = pc::colourValue(3), white = pc::colourValue(63);
  // The frame may arrive in several reads: it is all there once its last cell is.
  ASSERT_TRUE(session.waitFor([&] {
    return session.textAt(3, 30, "Demo") && session.cell(25, 80).background == yellow;
  })) << session.screen().screenText();

  // The one-pixel border along the top row: the upper halves of row 1 are yellow.
  const e2e::ScreenCell top = session.cell(1, 40);
  EXPECT_EQ(top.character, U'▀');
  EXPECT_EQ(top.foreground, yellow);
  EXPECT_EQ(top.background, blue);
  // Along the left and right edges both halves show the one-pixel column.
  for (const int column : {1, 80}) {
    EXPECT_EQ(session.cell(12, column).background, yellow) << column;
    EXPECT_EQ(session.cell(12, column).character, U' ') << column;
  }
  // A filled box, and a one-pixel line across the top of row 16.
  EXPECT_EQ(session.cell(7, 15).background, cyan);
  const e2e::ScreenCell line = session.cell(16, 20);
  EXPECT_EQ(line.character, U'▀');
  EXPECT_EQ(line.foreground, white);
  EXPECT_EQ(line.background, blue);
  // Text cells show their character in the text colour on attribute 0's colour.
  EXPECT_EQ(session.cell(3, 30).foreground, white);
  EXPECT_EQ(session.cell(3, 30).background, pc::colourValue(0));
  EXPECT_FALSE(session.screen().cursorVisible());

  session.sendKeys(" ");
  EXPECT_EQ(session.waitForExit(), 0);
  expectHandedBack(session);
}

TEST(TerminalHostEndToEnd, UnfitTerminalGivesStatus1AndOneShortLine) {
  struct Case {
    int columns;
    std::string term;
    std::string said;
  };
  const std::vector<Case> cases = {
      {79, "xterm-256color", "80 columns"},
      {80, "dumb", "TERM=dumb"},
      {80, "", "TERM is not set"},
  };
  for (const Case& c : cases) {
    Launch launch = demo();
    launch.columns = c.columns;
    launch.environment = {{"TERM", c.term}};
    PtySession session(launch);
    EXPECT_EQ(session.waitForExit(), 1) << c.term;
    const std::string& error = session.standardError();
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
    // Fits a line of 79 columns, the program's name included.
    EXPECT_LE(error.size(), 80u) << error;
    EXPECT_TRUE(session.output().empty()) << c.term;
    EXPECT_TRUE(e2e::sameModes(session.termiosAtStart(), session.termiosNow()));
  }
}

TEST(TerminalHostEndToEnd, SevenBitLocaleSendsOnlySevenBitBytes) {
  for (const char* mode : {"text", "graphic"}) {
    Launch launch = demo(mode);
    launch.environment = {{"LC_ALL", "C"}};
    PtySession session(launch);
    if (std::string_view(mode) == "text") {
      waitForTextScreen(session);
      // The box lines through the DEC set, a face as '?', the shade as the checkerboard.
      EXPECT_TRUE(session.textAt(3, 1, "┌─┐ ? ▒")) << session.rowText(3);
    } else {
      ASSERT_TRUE(session.waitForText(3, 30, "Demo")) << session.screen().screenText();
    }
    session.sendKeys("q");
    EXPECT_EQ(session.waitForExit(), 0);
    const std::string& output = session.output();
    EXPECT_TRUE(std::all_of(output.begin(), output.end(), [](char byte) {
      return static_cast<unsigned char>(byte) < 0x80;
    })) << mode;
  }
}

TEST(TerminalHostEndToEnd, InputNotATerminalGivesStatus1AndOneLine) {
  Launch launch = demo();
  launch.stdinIsTerminal = false;
  PtySession session(launch);
  EXPECT_EQ(session.waitForExit(), 1);
  const std::string& error = session.standardError();
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
  EXPECT_TRUE(session.output().empty());
}

}  // namespace

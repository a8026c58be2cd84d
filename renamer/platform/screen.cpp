#include "renamer/platform/screen.hpp"

#include <cmath>
#include <cstdint>
#include <string>

#include "pc/attribute.hpp"
#include "pc/pc.hpp"
#include "renamer/platform/error_report.hpp"

namespace renamer {
namespace {

constexpr int kLastScrollingRow = 24;

// Foreground colours 16-31 are the colours 0-15 blinking.
constexpr int kFirstBlinkingColour = 16;

// A character written into column 80 leaves the cursor past the row's end; the next character
// (or a line end) takes it to the next row, so a full row gets one line end, not two.
bool pendingWrap = false;

// What has been printed on the text screen since its last line was completed, for a host that
// logs lines (pc::Host::logLine). A row the text wraps past does not end it: a line stays whole.
std::string pendingLogText;

int whole(float value) {
  return static_cast<int>(std::lround(value));
}

int wholeIn(float value, int lowest, int highest) {
  const int number = whole(value);
  if (!std::isfinite(value) || number < lowest || number > highest) {
    reportError(kIllegalFunctionCall);
  }
  return number;
}

bool graphic() {
  return pc::machine().mode() == pc::VideoMode::graphic;
}

int cursorRow() {
  return graphic() ? pc::machine().graphic.cursorRow() : pc::machine().text.cursorRow();
}
void setCursor(int column, int row) {
  if (graphic()) {
    pc::machine().graphic.setCursor(column, row);
  } else {
    pc::machine().text.setCursor(column, row);
  }
}

// The line printed so far, without the spaces that place it, to the host's log; a blank line
// tells a log nothing.
void logPendingLine() {
  const auto first = pendingLogText.find_first_not_of(' ');
  if (first != std::string::npos) {
    const auto last = pendingLogText.find_last_not_of(' ');
    pc::host().logLine(std::string_view(pendingLogText).substr(first, last - first + 1));
  }
  pendingLogText.clear();
}

void lineEnd() {
  pendingWrap = false;
  if (cursorRow() < kLastScrollingRow) {
    setCursor(1, cursorRow() + 1);
    return;
  }
  pc::Machine& machine = pc::machine();
  if (graphic()) {
    machine.graphic.scrollTextRows(1, kLastScrollingRow);
  } else {
    machine.text.scrollUp(1, kLastScrollingRow, machine.text.currentAttribute);
  }
  setCursor(1, kLastScrollingRow);
}

// Writes at the cursor of `screen`, the text or the graphic one, and moves the cursor on.
template <typename Screen, typename Write>
void writeAtCursor(Screen& screen, const Write& write) {
  const int column = screen.cursorColumn();
  const int row = screen.cursorRow();
  write(column, row);
  if (column == Screen::kColumns) {
    pendingWrap = true;
  } else {
    screen.setCursor(column + 1, row);
  }
}

void writeCharacter(std::uint8_t character) {
  if (pendingWrap) lineEnd();
  pc::Machine& machine = pc::machine();
  if (graphic()) {
    pc::GraphicScreen& screen = machine.graphic;
    writeAtCursor(screen, [&](int column, int row) {
      screen.paintCharacter(column, row, character, screen.textAttribute, pc::builtinFont8x14());
    });
  } else {
    pc::TextScreen& screen = machine.text;
    writeAtCursor(screen, [&](int column, int row) {
      screen.put(column, row, {character, screen.currentAttribute});
    });
    pendingLogText += static_cast<char>(character);
  }
}

std::uint8_t drawingAttribute(float attribute) {
  if (!graphic()) reportError(kIllegalFunctionCall);
  return static_cast<std::uint8_t>(wholeIn(attribute, 0, 15));
}

}  // namespace

void setScreenMode(ScreenMode mode) {
  logPendingLine();
  pc::Machine& machine = pc::machine();
  if (mode == ScreenMode::graphic) {
    machine.setGraphicMode();
  } else {
    machine.setTextMode();
  }
  pendingWrap = false;
}

ScreenMode screenMode() {
  return graphic() ? ScreenMode::graphic : ScreenMode::text;
}

void clearScreen() {
  logPendingLine();
  pc::Machine& machine = pc::machine();
  if (graphic()) {
    machine.graphic.fillBox(0, 0, pc::GraphicScreen::kWidth - 1, pc::GraphicScreen::kHeight - 1, 0);
  } else {
    machine.text.fill(machine.text.currentAttribute);
  }
  setCursor(1, 1);
  pendingWrap = false;
}

void setColours(std::optional<float> foreground, std::optional<float> background) {
  pc::Machine& machine = pc::machine();
  if (graphic()) {
    if (foreground)
      machine.graphic.textAttribute = static_cast<std::uint8_t>(wholeIn(*foreground, 0, 15));
    if (background)
      machine.graphic.setPaletteEntry(0, static_cast<std::uint8_t>(wholeIn(*background, 0, 63)));
  } else {
    std::uint8_t& attribute = machine.text.currentAttribute;
    if (foreground) {
      const int colour = wholeIn(*foreground, 0, 31);
      // makeAttribute keeps the colour's low four bits: a blinking colour's own colour.
      attribute =
          pc::makeAttribute(colour, pc::backgroundOf(attribute), colour >= kFirstBlinkingColour);
    }
    if (background) {
      attribute = pc::makeAttribute(pc::foregroundOf(attribute), wholeIn(*background, 0, 7),
                                    pc::blinks(attribute));
    }
  }
}

void moveCursor(float row, float column) {
  const int newRow = wholeIn(row, 1, pc::TextScreen::kRows);
  const int newColumn = wholeIn(column, 1, pc::TextScreen::kColumns);
  if (newRow != cursorRow()) logPendingLine();
  setCursor(newColumn, newRow);
  pendingWrap = false;
}

void printText(std::string_view text) {
  for (const char character : text) writeCharacter(static_cast<std::uint8_t>(character));
}

void printLine(std::string_view text) {
  for (const char character : text) writeCharacter(static_cast<std::uint8_t>(character));
  logPendingLine();
  lineEnd();
}

void setPaletteEntry(float attribute, float colourValue) {
  const std::uint8_t entry = drawingAttribute(attribute);
  pc::machine().graphic.setPaletteEntry(entry,
                                        static_cast<std::uint8_t>(wholeIn(colourValue, 0, 63)));
}

void drawLine(float x1, float y1, float x2, float y2, float attribute) {
  pc::machine().graphic.drawLine(x1, y1, x2, y2, drawingAttribute(attribute));
}

void drawBox(float x1, float y1, float x2, float y2, float attribute) {
  pc::machine().graphic.drawBox(x1, y1, x2, y2, drawingAttribute(attribute));
}

void fillBox(float x1, float y1, float x2, float y2, float attribute) {
  pc::machine().graphic.fillBox(x1, y1, x2, y2, drawingAttribute(attribute));
  // Each fill completes a picture (a panel, a frame of the opening animation): it is shown as
  // a frame of its own, so the animation is seen to grow.
  pc::host().presentFrame();
}

}  // namespace renamer

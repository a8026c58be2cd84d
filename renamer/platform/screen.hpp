#pragma once
// The renamer's screen services: a text screen and a 640x350 graphic screen, with text rows and
// columns counted from 1, row first. Rows 1 to 24 scroll; row 25 is reached only by moving the
// cursor there.

#include <optional>
#include <string_view>

namespace renamer {

enum class ScreenMode { text, graphic };

void setScreenMode(ScreenMode mode);
ScreenMode screenMode();
void clearScreen();
// Text screen: foreground 0-15, or 16-31 for the same colour blinking; background 0-7.
// Graphic screen: foreground 0-15 is the text attribute; background 0-63 becomes the colour value
// of attribute 0 at once. An omitted value keeps its setting; an illegal one is an
// illegal-function-call error.
void setColours(std::optional<float> foreground, std::optional<float> background = std::nullopt);
void moveCursor(float row, float column);
void printText(std::string_view text);
void printLine(std::string_view text);

void setPaletteEntry(float attribute, float colourValue);
void drawLine(float x1, float y1, float x2, float y2, float attribute);
void drawBox(float x1, float y1, float x2, float y2, float attribute);
void fillBox(float x1, float y1, float x2, float y2, float attribute);

}  // namespace renamer

#include "renamer/platform/screen.hpp"
#include "renamer/stages.hpp"

namespace renamer {

void drawBevel(float x1, float y1, float x2, float y2) {
  drawBox(x1, y1, x2, y2, 8);
  drawLine(x1, y1, x1, y2, 11);
  drawLine(x1, y1, x2, y1, 11);
}

void drawTitleFrame() {
  setScreenMode(ScreenMode::graphic);
  setPaletteEntry(8, 0);
  setColours(8, 3);
  // The blue screen; its yellow border's bottom side lies below the screen and is clipped.
  fillBox(0, 0, 639, 449, 1);
  drawBox(0, 0, 639, 449, 14);
  // The header panel over its shadow, raised, with the sunken heading strip.
  fillBox(25, 25, 605, 105, 8);
  fillBox(20, 20, 600, 100, 3);
  drawBevel(20, 20, 600, 100);
  drawBevel(590, 43, 25, 25);
  moveCursor(3, 30);
  printLine("Pelort      ");
  moveCursor(6, 10);
  printLine("File being confirmed:");
  drawBevel(590, 43, 25, 25);
}

void playOpeningAnimation() {
  float left = 320, top = 175, right = 320, bottom = 175;
  float horizontalStep = 2, verticalStep = 1;
  for (;;) {
    right = right + horizontalStep;
    bottom = bottom + verticalStep;
    left = left - horizontalStep;
    top = top - verticalStep;
    if (top < 35) break;
    horizontalStep = horizontalStep + 2;
    verticalStep = verticalStep + 1;
    drawBox(left, top, right, bottom, 14);
    fillBox(left, top, right, bottom, 3);
  }

  // The page frame where the rectangle ended: shadow, raised face, sunken groove, inner panel.
  const float l = left, t = top, r = right, b = bottom;
  fillBox(l + 10, t + 10, r + 10, b + 10, 8);
  fillBox(l, t, r, b, 3);
  drawBox(l, t, r, b, 8);
  drawLine(l, t, l, b, 15);
  drawLine(l, t, r, t, 15);
  drawBox(l + 5, t + 5, r - 5, b - 5, 15);
  drawLine(l + 5, t + 5, l + 5, b - 5, 8);
  drawLine(l + 5, t + 5, r - 5, t + 5, 8);
  drawBox(l + 15, t + 20, r - 15, b - 15, 8);
  drawLine(l + 15, t + 20, l + 15, b - 15, 15);
  drawLine(l + 15, t + 20, r - 15, t + 20, 15);
}

}  // namespace renamer

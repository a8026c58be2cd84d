#pragma once
// The 640x350 16-colour graphic screen: one attribute 0-15 per pixel, a palette mapping each
// attribute to one of 64 colour values, lines and boxes clipped to the screen, and text painted
// as 8x14 glyph cells on an 80x25 grid. Every operation records its damage.

#include <array>
#include <cstdint>

#include "pc/damage.hpp"
#include "pc/font.hpp"

namespace pc {

// The palette a mode switch sets: attributes 0-15 show these colour values.
constexpr std::array<std::uint8_t, 16> kStandardPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                           56, 57, 58, 59, 60, 61, 62, 63};

class GraphicScreen {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 350;
  static constexpr int kCellWidth = 8;
  static constexpr int kCellHeight = 14;
  static constexpr int kColumns = kWidth / kCellWidth;
  static constexpr int kRows = kHeight / kCellHeight;

  // What a text cell shows while no line or box has touched it since its glyph was painted.
  struct TextCell {
    bool intact = false;
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0;  // the text attribute it was painted in
  };

  // All pixels attribute 0, the standard palette, no text: the screen is wiped.
  void reset();

  std::uint8_t pixel(int x, int y) const { return pixels_[y * kWidth + x]; }
  void setPixel(int x, int y, std::uint8_t attribute);  // ignored off the screen

  // Corners may be fractional (taken to the nearest pixel) and may lie off the screen. A box
  // filled over the whole screen wipes it.
  void drawLine(double x1, double y1, double x2, double y2, std::uint8_t attribute);
  void drawBox(double x1, double y1, double x2, double y2, std::uint8_t attribute);
  void fillBox(double x1, double y1, double x2, double y2, std::uint8_t attribute);

  // Paints the whole cell: glyph pixels in `attribute`, the rest in attribute 0.
  void paintCharacter(int column, int row, std::uint8_t character, std::uint8_t attribute,
                      const Font& font);
  // Text rows top+1..bottom move up one row; row bottom becomes attribute 0.
  void scrollTextRows(int top, int bottom);
  const TextCell& textCell(int column, int row) const {
    return textCells_[(row - 1) * kColumns + (column - 1)];
  }

  // Attribute n shows colour value palette()[n].
  const std::array<std::uint8_t, 16>& palette() const { return palette_; }
  void setPaletteEntry(int attribute, std::uint8_t colourValue);

  // The text cursor, which the PC does not show on this screen.
  int cursorColumn() const { return cursorColumn_; }
  int cursorRow() const { return cursorRow_; }
  void setCursor(int column, int row);
  // The attribute text is painted in.
  std::uint8_t textAttribute = 15;

  const GraphicDamage& damage() const { return damage_; }
  GraphicDamage takeDamage();
  void setListener(DamageListener* listener) { listener_.set(listener); }

 private:
  // Sets a pixel on the screen; the text cell it lies in is no longer intact. True when that
  // changed the pixel or the cell.
  bool store(int x, int y, std::uint8_t attribute);
  void plot(int x, int y, std::uint8_t attribute);  // store, recorded in changed_
  // Records the pixels an operation changed and tells the listener.
  void endOperation();

  std::array<std::uint8_t, kWidth * kHeight> pixels_{};
  std::array<TextCell, kColumns * kRows> textCells_{};
  std::array<std::uint8_t, 16> palette_ = kStandardPalette;
  int cursorColumn_ = 1;
  int cursorRow_ = 1;
  PixelRect changed_;  // by the operation under way
  GraphicDamage damage_;
  ListenerLink listener_;
};

}  // namespace pc

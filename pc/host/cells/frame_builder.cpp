/*
 * Translates the machine's display into a TerminalFrame, in which columns and rows count from 1.
 * buildFrame makes every cell anew, while applyDamage redoes only the cells that the damage names
 * and falls back on buildFrame when the video mode changed. Both use the same cell and cursor
 * functions, so an updated frame matches a rebuilt one as long as the damage covers what changed
 * since the frame was made.
 */
#include "pc/host/cells/frame_builder.hpp"

#include "pc/attribute.hpp"
#include "pc/colours.hpp"
#include "pc/cp437.hpp"
#include "pc/host/cells/half_blocks.hpp"

namespace pc::terminal {
namespace {

constexpr char32_t kUpperHalfBlock = U'\u2580';

TerminalCell textCell(const TextScreen& text, int column, int row) {
  const Cell& cell = text.at(column, row);
  return TerminalCell{cp437ToUnicode(cell.character), textColour(foregroundOf(cell.attribute)),
                      textColour(backgroundOf(cell.attribute)), blinks(cell.attribute)};
}

CursorView textCursor(const TextScreen& text, CursorShape shape) {
  return CursorView{cursorStyleFor(shape), text.cursorColumn(), text.cursorRow()};
}

TerminalCell pixelCell(const GraphicScreen& graphic, int column, int row) {
  CellPixels pixels;
  // Cells count from 1 and pixels from 0: column 3, row 2 starts at pixel 16, 14.
  const int left = (column - 1) * kCellWidth, top = (row - 1) * kCellHeight;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x)
      pixels[y * kCellWidth + x] = graphic.pixel(left + x, top + y);
  }
  const HalfBlockAttributes halves = chooseHalfBlocks(pixels);
  const Rgb upper = colourValue(graphic.palette()[halves.upper]);
  const Rgb lower = colourValue(graphic.palette()[halves.lower]);
  // Compares colours, not attributes, since the palette can give two attributes the same colour. A
  // plain space then does for the whole cell.
  if (upper == lower) return TerminalCell{U' ', upper, lower, false};
  return TerminalCell{kUpperHalfBlock, upper, lower, false};
}

TerminalCell graphicCell(const GraphicScreen& graphic, int column, int row) {
  const GraphicScreen::TextCell& text = graphic.textCell(column, row);
  // Once its text is no longer intact, a cell is judged by its pixels; until then it stays a real
  // character, which reads better than two half blocks.
  if (!text.intact) return pixelCell(graphic, column, row);
  return TerminalCell{cp437ToUnicode(text.character),
                      colourValue(graphic.palette()[paletteIndexOf(text.attribute)]),
                      colourValue(graphic.palette()[0]), false};
}

// The PC shows no cursor on its graphic screen.
CursorView graphicCursor(const GraphicScreen& graphic) {
  return CursorView{CursorStyle::hidden, graphic.cursorColumn(), graphic.cursorRow()};
}

void applyTextDamage(const Machine& machine, const Damage& damage, TerminalFrame& frame) {
  const TextDamage& text = damage.text;
  for (int row = 1; row <= TerminalFrame::kRows; ++row) {
    // Passes over a row without changes before testing its 80-odd columns one by one.
    if (text.rows[row - 1].none()) continue;
    for (int column = 1; column <= TerminalFrame::kColumns; ++column) {
      if (text.changed(column, row)) frame.at(column, row) = textCell(machine.text, column, row);
    }
  }
  // A new cursor shape arrives outside the text damage, so either flag must refresh the cursor.
  if (text.cursor || damage.cursorShape) {
    frame.cursor = textCursor(machine.text, machine.cursorShape());
  }
}

void applyGraphicDamage(const Machine& machine, const Damage& damage, TerminalFrame& frame) {
  const GraphicDamage& graphic = damage.graphic;
  PixelRect cells = graphic.pixels;
  // A palette change can recolour pixels that were not drawn again, so the whole screen counts as
  // damaged.
  if (graphic.palette) cells = PixelRect{0, 0, GraphicScreen::kWidth, GraphicScreen::kHeight};
  if (!cells.empty()) {
    // Right and bottom lie just outside the rectangle, hence the - 1. Pixel rows 14 to 27 have top
    // 14 and bottom 28, and both ends give text row 2; without the - 1 row 3 would be rebuilt too,
    // and at the screen's bottom edge that row would lie outside the frame.
    const int firstRow = cells.top / kCellHeight + 1,
              lastRow = (cells.bottom - 1) / kCellHeight + 1;
    const int firstColumn = cells.left / kCellWidth + 1;
    const int lastColumn = (cells.right - 1) / kCellWidth + 1;
    for (int row = firstRow; row <= lastRow; ++row) {
      for (int column = firstColumn; column <= lastColumn; ++column) {
        frame.at(column, row) = graphicCell(machine.graphic, column, row);
      }
    }
  }
  if (graphic.cursor) frame.cursor = graphicCursor(machine.graphic);
}

}  // namespace

CursorStyle cursorStyleFor(CursorShape shape) {
  if (shape.hidden()) return CursorStyle::hidden;
  const bool underline = shape.startLine <= shape.endLine && shape.startLine >= 5;
  return underline ? CursorStyle::underline : CursorStyle::block;
}

TerminalFrame buildFrame(const Machine& machine) {
  TerminalFrame frame;
  for (int row = 1; row <= TerminalFrame::kRows; ++row) {
    for (int column = 1; column <= TerminalFrame::kColumns; ++column) {
      frame.at(column, row) = machine.mode() == VideoMode::graphic
                                  ? graphicCell(machine.graphic, column, row)
                                  : textCell(machine.text, column, row);
    }
  }
  frame.cursor = machine.mode() == VideoMode::graphic
                     ? graphicCursor(machine.graphic)
                     : textCursor(machine.text, machine.cursorShape());
  return frame;
}

void applyDamage(const Machine& machine, const Damage& damage, TerminalFrame& frame) {
  if (damage.mode) {
    // The old frame shows the other screen, so none of its cells can be kept.
    frame = buildFrame(machine);
  } else if (machine.mode() == VideoMode::graphic) {
    applyGraphicDamage(machine, damage, frame);
  } else {
    applyTextDamage(machine, damage, frame);
  }
}

}  // namespace pc::terminal

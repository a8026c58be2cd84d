/*
 * Builds a whole terminal frame from the machine's current screen, choosing the text or the
 * graphic path by video mode. Text cells translate directly into character, colours and blink.
 * Graphic cells stay characters while their text is intact, and otherwise have their pixels
 * reduced to an upper and a lower colour. Either path also sets the frame's cursor.
 */
#include "pc/host/terminal/frame_builder.hpp"

#include "pc/colours.hpp"
#include "pc/cp437.hpp"
#include "pc/host/terminal/half_blocks.hpp"

namespace pc::terminal {
namespace {

constexpr char32_t kUpperHalfBlock = U'\u2580';

void buildText(const TextScreen& text, CursorShape shape, TerminalFrame& frame) {
  for (int row = 1; row <= TerminalFrame::kRows; ++row) {
    for (int column = 1; column <= TerminalFrame::kColumns; ++column) {
      const Cell& cell = text.at(column, row);
      // The low four bits are the foreground and the next three the background: 0x1E gives colour
      // 14 on colour 1.
      frame.at(column, row) =
          TerminalCell{cp437ToUnicode(cell.character), textColour(cell.attribute & 15),
                       textColour((cell.attribute >> 4) & 7), (cell.attribute & kBlinkBit) != 0};
    }
  }
  frame.cursor = CursorView{cursorStyleFor(shape), text.cursorColumn, text.cursorRow};
}

TerminalCell pixelCell(const GraphicScreen& graphic, int column, int row) {
  CellPixels pixels;
  // Cells count from 1 and pixels from 0, so column 1 starts at pixel 0.
  const int left = (column - 1) * kCellWidth, top = (row - 1) * kCellHeight;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x)
      pixels[y * kCellWidth + x] = graphic.pixel(left + x, top + y);
  }
  const HalfBlockAttributes halves = chooseHalfBlocks(pixels);
  const Rgb upper = colourValue(graphic.palette[halves.upper]);
  const Rgb lower = colourValue(graphic.palette[halves.lower]);
  // Compares the colours, not the attributes, because two palette entries may hold the same
  // colour. A space then fills the cell with its background alone.
  if (upper == lower) return TerminalCell{U' ', upper, lower, false};
  return TerminalCell{kUpperHalfBlock, upper, lower, false};
}

void buildGraphic(const GraphicScreen& graphic, TerminalFrame& frame) {
  for (int row = 1; row <= TerminalFrame::kRows; ++row) {
    for (int column = 1; column <= TerminalFrame::kColumns; ++column) {
      const GraphicScreen::TextCell& text = graphic.textCell(column, row);
      if (text.intact) {
        frame.at(column, row) = TerminalCell{cp437ToUnicode(text.character),
                                             colourValue(graphic.palette[text.attribute & 15]),
                                             colourValue(graphic.palette[0]), false};
      } else {
        frame.at(column, row) = pixelCell(graphic, column, row);
      }
    }
  }
  // The PC shows no cursor on its graphic screen.
  frame.cursor = CursorView{CursorStyle::hidden, graphic.cursorColumn, graphic.cursorRow};
}

}  // namespace

CursorStyle cursorStyleFor(CursorShape shape) {
  if (shape.hidden()) return CursorStyle::hidden;
  const bool underline = shape.startLine <= shape.endLine && shape.startLine >= 5;
  return underline ? CursorStyle::underline : CursorStyle::block;
}

TerminalFrame buildFrame(const Machine& machine) {
  TerminalFrame frame;
  if (machine.mode == VideoMode::graphic) {
    buildGraphic(machine.graphic, frame);
  } else {
    buildText(machine.text, machine.cursorShape, frame);
  }
  return frame;
}

}  // namespace pc::terminal

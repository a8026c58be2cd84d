#pragma once
// What the terminal shows for the PC's display: the text screen cell by cell, or the graphic
// screen as one terminal cell per 8x14 text cell.

#include "pc/host/cells/terminal_frame.hpp"
#include "pc/machine.hpp"

namespace pc::terminal {

TerminalFrame buildFrame(const Machine& machine);
// Brings a frame that showed the machine as it stood before `damage` up to date, rebuilding
// only the cells the damage reaches.
void applyDamage(const Machine& machine, const Damage& damage, TerminalFrame& frame);

// The terminal cursor for the PC's cursor shape: hidden when the start line has bit 5 set, an
// underline for the normal two-line cursor at the bottom of the cell, a block for any other
// shape (the insert cursor, whose start line lies below its end line, or a tall one).
CursorStyle cursorStyleFor(CursorShape shape);

}  // namespace pc::terminal

#pragma once
// One playback step: a record read, the wait, and its effect on the screen as a simple
// full-screen editor would make it.

#include <cstdint>

namespace player {

enum class PlaybackStep { continuePlayback, stopPlayback };

// Reads the next record (two for an extended-key pair), waits stepDelay and acts on it. Stops
// only at the end record.
PlaybackStep playRecord();

// What playRecord does after its wait, for a record other than the end record: backspace, line
// end, or a character typed in the record colours.
void actOnKey(std::uint8_t code);
// What playRecord does after its wait for an extended-key pair, given its scan code.
void actOnExtendedKey(std::uint8_t scanCode);

// Insert mode: the cells of the cursor's row from the cursor on move one column right, each
// with its attribute; column 80's content drops off. Nothing moves at column 80.
void shiftRowRight();
// The cells of the cursor's row from fromColumn on move one column left, each with its
// attribute, over the cell left of fromColumn; column 80 then holds a space in the colours it had.
void shiftRowLeft(int fromColumn);

}  // namespace player

#pragma once
// Typing a recording: keys from the attached PC's keyboard become records, and each record acts
// on the screen through the player's own keystroke interpreter and console, so the screen shows
// while typing what the player will show when it replays the records.

#include <cstddef>
#include <functional>
#include <vector>

#include "tools/keyrec/record.hpp"

namespace keyrec {

enum class RecordingEnd { saved, abandoned, limitReached };

struct RecorderSettings {
  // The most bytes the records may take, the end record included.
  std::size_t maxRecordingBytes = 0;
  // Called with the records so far (no end record) whenever they have changed and no key is
  // waiting, so that what was typed survives the program being cut off.
  std::function<void(const std::vector<Record>&)> keepPartial;
};

struct Recording {
  // Ends with the end record unless the recording was abandoned.
  std::vector<Record> records;
  RecordingEnd end = RecordingEnd::saved;
};

// Keys and the records they become:
//   a character key          the character, typed in the current colours
//   Enter, Backspace         line end, backspace
//   arrows, Home, End, Ins, Del, Ctrl+Home, Ctrl+End, Ctrl+PgUp, Ctrl+PgDn, Alt+Y, Alt+I
//                            the extended key; PgUp and PgDn stand for Ctrl+PgUp and Ctrl+PgDn
//   F2/F3, F4/F5, F6         previous/next foreground, previous/next background, blink on/off
//   F1                       help: on the host's status row, else over the screen until the
//                            next key, which then acts as it always does (F1 only closes it)
//   Ctrl+S, F10              the end record: the recording is saved
//   Ctrl+C                   a question; Y abandons the recording
// Every other key is ignored.
Recording recordTyping(const RecorderSettings& settings);

}  // namespace keyrec

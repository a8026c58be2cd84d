#pragma once
// The player from start to end: start-up, the playback loop with the speed keys and Esc, the
// end prompt, and the common end with the closing line.

namespace player {

// Runs the whole player on the attached PC. It always ends by throwing pc::ProgramExit: status
// 0 after either ending, the error number after a program-file failure, 255 after Ctrl+Break.
[[noreturn]] void runPlayer();

// The start-up before the recording is opened: the console taken over, the screen cleared with
// a black background, the normal cursor, overwrite mode and the slowest pace.
void startScreen();

}  // namespace player

#pragma once

namespace pc {

// How Ctrl+C reaches the program: as the key code 3, or as the PC's Ctrl+Break.
enum class CtrlC { asKey, asBreak };

}  // namespace pc

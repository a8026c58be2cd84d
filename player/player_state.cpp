/*
 * Gives the shared playback state its starting values, with light grey on black as record colours.
 */
#include "player/player_state.hpp"

namespace player {

std::uint16_t stepDelay = kSlowestStepDelayMs;
bool insertMode = false;
std::uint8_t userKey = kNoKey;

std::uint8_t recordForeground = 7;
std::uint8_t recordBackground = 0;
std::uint8_t recordBlink = 0;

}  // namespace player

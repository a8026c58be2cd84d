#include "player/main_sequence.hpp"

#include <cstdint>
#include <string_view>

#include "pc/keyboard.hpp"
#include "pc/pc.hpp"
#include "player/display_control.hpp"
#include "player/keystroke_interpreter.hpp"
#include "player/platform/console.hpp"
#include "player/platform/keyboard.hpp"
#include "player/player_state.hpp"
#include "player/recording.hpp"

namespace player {
namespace {

constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kBlue = 1;
constexpr std::uint8_t kWhite = 15;
constexpr std::uint8_t kLightGreyOnBlack = 7;
constexpr int kPromptRow = pc::TextScreen::kRows;

constexpr std::string_view kEndPrompt = "                               Press any key...";
constexpr std::string_view kClosingLine = "QUENMARK 555-010-0199!";

void startUp() {
  startScreen();
  openRecording();
  installStoredFont();
}

// The speed keys: "1" (the slowest) to "9" (the fastest) set the pace, "0" removes the wait.
constexpr std::uint8_t kSlowestPaceKey = '1';
constexpr std::uint8_t kFastestPaceKey = '9';
constexpr std::uint8_t kNoWaitKey = '0';
constexpr std::uint16_t kPaceStepMs = 12;

// The pace of a digit key: one step for "9", one more for each digit below it.
constexpr std::uint16_t stepDelayOfPaceKey(std::uint8_t key) {
  return static_cast<std::uint16_t>((kFastestPaceKey - key + 1) * kPaceStepMs);
}
static_assert(stepDelayOfPaceKey(kSlowestPaceKey) == kSlowestStepDelayMs);

void applySpeedKey(std::uint8_t key) {
  if (key >= kSlowestPaceKey && key <= kFastestPaceKey) {
    stepDelay = stepDelayOfPaceKey(key);
  } else if (key == kNoWaitKey) {
    stepDelay = 0;
  }
}

// One cycle after the other until the end record or the viewer's Esc; the Esc acts only after
// the record of the cycle it was taken in.
void playbackLoop() {
  for (;;) {
    userKey = kNoKey;
    if (keyAvailable()) userKey = readKey();
    applySpeedKey(userKey);
    if (playRecord() == PlaybackStep::stopPlayback) return;
    if (userKey == pc::kKeyEscape) return;
  }
}

void endPrompt() {
  gotoCell(1, kPromptRow);
  setBackground(kBlue);
  setForeground(kWhite);
  putText(kEndPrompt);
  clearToLineEnd();
  // Keys typed during playback do not answer the prompt.
  while (keyAvailable()) readKey();
  hideCursor();
  readKey();
}

[[noreturn]] void commonEnd() {
  restoreTextMode();
  setAttribute(kLightGreyOnBlack);
  setCursorShape(kNormalCursorEnd, kNormalCursorStart);
  clearConsole();
  putText(kClosingLine);
  newLine();
  checkFileOperation(closeFile(), kCloseSite);
  throw pc::ProgramExit{0};
}

}  // namespace

void startScreen() {
  startConsole();
  setBackground(kBlack);
  clearConsole();
  setCursorShape(kNormalCursorEnd, kNormalCursorStart);
  insertMode = false;
  stepDelay = kSlowestStepDelayMs;
}

void runPlayer() {
  startUp();
  playbackLoop();
  if (userKey != pc::kKeyEscape) endPrompt();
  commonEnd();
}

}  // namespace player

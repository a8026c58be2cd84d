// The frame pacer on a test clock: a list of what the program does and how time passes, and the
// frames that go out, each with the moment it went out and what it showed.

#include "pc/host/frame_pacer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace pc {
namespace {

enum class Do {
  draw,          // one operation: the character `amount` in the top left cell
  drawBlinking,  // the same in a blinking attribute
  run,           // `amount` operations elsewhere on the screen
  wipe,          // the text screen cleared
  advance,       // `amount` ms pass
  presentIfDue,  // the program calls the host between its operations
  // The program asks for a frame at this point; the clock moves on first if the frame interval has
  // not passed.
  presentFrame,
  wait,    // the host waits `amount` ms, presenting as the pacer allows
  redraw,  // the host's output was lost
  lastFrame,
};

struct Step {
  Do action;
  // A character code, a number of operations or milliseconds, depending on the action; 0 where it
  // needs none.
  int amount = 0;
};

struct Frame {
  int atMs;
  char shows;  // the top left cell's character
  BlinkPhase blink{};
  bool operator==(const Frame&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it in failure messages, so
// it has to stay in the namespace of Frame.
void PrintTo(const Frame& frame, std::ostream* out) {
  *out << "{" << frame.atMs << " ms, '" << frame.shows << "'"
       << (frame.blink.textShown ? "" : ", text hidden")
       << (frame.blink.cursorShown ? "" : ", cursor hidden") << "}";
}

struct Case {
  // Becomes the end of the test's name, so it has to be unique and made of letters and digits.
  const char* name;
  std::vector<Step> steps;
  std::vector<Frame> frames;
  BlinkDrawing blink = BlinkDrawing::byTerminal;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

using TestClock = VirtualClock;

// A host that notes each frame and waits by moving the clock on.
class Recorder final : public FrameSink {
 public:
  Recorder(Machine& machine, TestClock& clock) : machine_(machine), clock_(clock) {}

  // Taking the damage stands for drawing it. The cell is read at this moment, so a frame sent just
  // before a wipe records the character the wipe is about to remove.
  void drawFrame(BlinkPhase blink) override {
    machine_.takeDamage();
    frames.push_back({static_cast<int>(clock_.msSinceStart()),
                      static_cast<char>(machine_.text.at(1, 1).character), blink});
  }
  // No real time passes: the wait is over as soon as the clock is set.
  void waitUntil(std::int64_t ns) override { clock_.advanceTo(ns); }

  std::vector<Frame> frames;

 private:
  Machine& machine_;
  TestClock& clock_;
};

// A host's wait that presents: stops where the pacer wants to wake, until the deadline.
void waitPresenting(FramePacer& pacer, TestClock& clock, std::int64_t deadlineNs) {
  for (;;) {
    pacer.presentUnlessHeld(clock.nowNs());
    if (clock.nowNs() >= deadlineNs) return;
    // A pacer with nothing to wake for gives no time, and the deadline takes its place.
    const std::int64_t wakeNs = std::min(deadlineNs, pacer.wakeNs().value_or(deadlineNs));
    // Without this check the loop would spin forever, since time here stands still until the clock
    // is advanced.
    if (wakeNs <= clock.nowNs()) {
      ADD_FAILURE() << "the pacer wakes the host at once and presents nothing";
      return;
    }
    clock.advanceTo(wakeNs);
  }
}

// Plays one timeline on a new machine, clock and pacer, so cases do not affect one another, and
// returns the frames recorded.
std::vector<Frame> framesOf(const Case& c) {
  Machine machine;
  TestClock clock;
  Recorder recorder(machine, clock);
  FramePacer pacer(machine, clock, recorder, c.blink);
  // Drops any damage a new machine starts with, before the pacer listens, so that an untouched
  // screen leads to no frame.
  machine.takeDamage();
  machine.setDamageListener(&pacer);
  std::uint8_t elsewhere = 'x';
  for (const Step& step : c.steps) {
    const std::int64_t amountNs = step.amount * sys::kNsPerMs;
    switch (step.action) {
      case Do::draw:
        machine.text.put(1, 1, {static_cast<std::uint8_t>(step.amount), 0x07});
        break;
      case Do::drawBlinking:
        // 0x87 is the attribute 0x07 with the blink bit 0x80 set.
        machine.text.put(1, 1, {static_cast<std::uint8_t>(step.amount), 0x87});
        break;
      case Do::run:
        for (int i = 0; i < step.amount; ++i) {
          // Two characters take turns so that each operation really changes the cell.
          elsewhere = elsewhere == 'x' ? 'y' : 'x';
          machine.text.put(2, 2, {elsewhere, 0x07});
        }
        break;
      case Do::wipe:
        machine.text.fill(0x07);
        break;
      case Do::advance:
        clock.advanceTo(clock.nowNs() + amountNs);
        break;
      case Do::presentIfDue:
        pacer.presentIfDue();
        break;
      case Do::presentFrame:
        pacer.presentFrame();
        break;
      case Do::wait:
        waitPresenting(pacer, clock, clock.nowNs() + amountNs);
        break;
      case Do::redraw:
        pacer.redrawNeeded();
        break;
      case Do::lastFrame:
        pacer.presentLastFrame();
        break;
    }
  }
  // The machine is declared first and so outlives the pacer. Unless the listener is removed here,
  // the machine would be left with a pointer to a destroyed object.
  machine.setDamageListener(nullptr);
  return recorder.frames;
}

class FramePacerTest : public testing::TestWithParam<Case> {};

TEST_P(FramePacerTest, PresentsTheFramesExpected) {
  EXPECT_EQ(framesOf(GetParam()), GetParam().frames);
}

// The first flag is for blinking text, the second for the cursor; the last frame keeps the text
// and leaves the cursor out.
constexpr BlinkPhase kBothHidden{false, false};
constexpr BlinkPhase kLastFramePhase{true, false};

// The expected times follow from a frame interval of 16 ms. In the case of the wiped screen, 'a'
// is drawn at 20 ms and goes out when the wipe comes. The next frame may follow at 36 ms, so 'b'
// is held through the 5 ms wait and appears 11 ms into the one after it.
INSTANTIATE_TEST_SUITE_P(
    Timelines, FramePacerTest,
    testing::Values(
        Case{
            "AWaitPresentsAtOnce", {{Do::advance, 5}, {Do::draw, 'a'}, {Do::wait, 10}}, {{5, 'a'}}},
        Case{"NothingChangedNothingPresented",
             {{Do::advance, 20}, {Do::presentIfDue}, {Do::wait, 10}, {Do::wipe}, {Do::lastFrame}},
             {}},
        Case{"ACallBetweenOperationsPresentsOnceAFrameIntervalHasPassed",
             {{Do::draw, 'a'},
              {Do::advance, 15},
              {Do::presentIfDue},
              {Do::advance, 1},
              {Do::presentIfDue},
              {Do::draw, 'b'},
              {Do::advance, 15},
              {Do::presentIfDue},
              {Do::advance, 1},
              {Do::presentIfDue}},
             {{16, 'a'}, {32, 'b'}}},
        Case{"PresentFrameWaitsOutTheIntervalSoEachCallIsOneFrame",
             {{Do::draw, 'a'},
              {Do::presentFrame},
              {Do::draw, 'b'},
              {Do::presentFrame},
              {Do::advance, 40},
              {Do::draw, 'c'},
              {Do::presentFrame}},
             {{16, 'a'}, {32, 'b'}, {72, 'c'}}},
        Case{"AWipedScreenIsPresentedAsItStoodAndHeldForAFrame",
             {{Do::advance, 20},
              {Do::draw, 'a'},
              {Do::wipe},
              {Do::draw, 'b'},
              {Do::wait, 5},
              {Do::wait, 20}},
             {{20, 'a'}, {36, 'b'}}},
        Case{"WhatAWipeLeftIsNotPresentedBeforeTheNextWipe",
             {{Do::advance, 20},
              {Do::draw, 'a'},
              {Do::wipe},
              {Do::wipe},
              {Do::draw, 'b'},
              {Do::wipe}},
             {{20, 'a'}, {36, 'b'}}},
        Case{"ALongRunPresentsAtTheClockReadOfEvery32ndOperation",
             {{Do::advance, 20},
              {Do::draw, 'a'},
              {Do::advance, 16},
              {Do::run, 31},
              {Do::draw, 'b'},
              {Do::run, 40}},
             {{36, 'b'}}},
        Case{"ALongRunWithinAFrameIntervalIsNotSplit",
             {{Do::advance, 20}, {Do::draw, 'a'}, {Do::advance, 15}, {Do::run, 200}},
             {}},
        Case{"ALostOutputIsDrawnAgainAtTheNextWait",
             {{Do::advance, 20}, {Do::redraw}, {Do::wait, 1}},
             {{20, ' '}}},
        Case{"TheCellViewLeavesBlinkingToTheTerminal",
             {{Do::drawBlinking, 'a'}, {Do::wait, 600}},
             {{0, 'a'}}},
        Case{"ThePixelViewWakesForEachBlinkChange",
             {{Do::drawBlinking, 'a'}, {Do::wait, 600}},
             {{0, 'a'}, {267, 'a', kBothHidden}, {534, 'a'}},
             BlinkDrawing::inPicture},
        Case{"TheLastFrameWaitsOutAHeldFrame",
             {{Do::advance, 20}, {Do::draw, 'a'}, {Do::wipe}, {Do::draw, 'b'}, {Do::lastFrame}},
             {{20, 'a'}, {36, 'b', kLastFramePhase}}},
        Case{"TheLastFrameShowsBlinkingTextAndLeavesTheCursorOut",
             {{Do::drawBlinking, 'a'}, {Do::advance, 300}, {Do::lastFrame}},
             {{300, 'a', kLastFramePhase}},
             BlinkDrawing::inPicture}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pc

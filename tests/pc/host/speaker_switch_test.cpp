#include "pc/host/speaker_switch.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace pc {
namespace {

struct Change {
  unsigned frequencyHz;
  std::int64_t atNs;
  bool operator==(const Change&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Change& change) {
  return out << change.frequencyHz << " Hz at " << change.atNs;
}

class SpeakerSwitchTest : public testing::Test {
 protected:
  std::vector<Change> changes_;
  SpeakerSwitch speaker_{[this](unsigned frequencyHz, std::int64_t atNs) {
    changes_.push_back({frequencyHz, atNs});
  }};
};

// The click: on, a delay, off. The end goes out when the delay starts, so the program coming back
// late (its off at 19 instead of 11) changes nothing.
TEST_F(SpeakerSwitchTest, ATonesEndGoesOutWhenItsDelayStarts) {
  speaker_.toneOn(30, 10);
  speaker_.delaying(10, 11);
  EXPECT_EQ(changes_, (std::vector<Change>{{30, 10}, {0, 11}}));
  speaker_.toneOff(19);
  speaker_.toneOff(20);
  EXPECT_EQ(changes_.size(), 2u);
}

// A tone held through two delays and a key wait is switched on again where each end was given.
TEST_F(SpeakerSwitchTest, AToneTheProgramCarriesOnSoundsOnFromWhereItWasDueToEnd) {
  speaker_.toneOn(440, 0);
  speaker_.delaying(0, 5);
  speaker_.delaying(5, 9);
  speaker_.waitingOpenEnded(9);
  speaker_.toneOff(30);
  EXPECT_EQ(changes_, (std::vector<Change>{{440, 0}, {0, 5}, {440, 5}, {0, 9}, {440, 9}, {0, 30}}));
}

TEST_F(SpeakerSwitchTest, WaitsWithoutAToneAndANewToneAfterADelayChangeNothingElse) {
  speaker_.delaying(0, 5);
  speaker_.waitingOpenEnded(5);
  speaker_.toneOff(6);
  EXPECT_TRUE(changes_.empty());
  speaker_.toneOn(30, 10);
  speaker_.delaying(10, 11);
  speaker_.toneOn(60, 11);  // another frequency at once: it follows on from the end given
  speaker_.toneOff(12);
  EXPECT_EQ(changes_, (std::vector<Change>{{30, 10}, {0, 11}, {60, 11}, {0, 12}}));
}

}  // namespace
}  // namespace pc

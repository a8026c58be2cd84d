#include "pc/host/terminal/tone_schedule.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace pc::terminal {
namespace {

constexpr std::int16_t kHigh = ToneSchedule::kAmplitude;
constexpr std::int16_t kLow = -ToneSchedule::kAmplitude;

std::vector<std::int16_t> render(ToneSchedule& schedule, std::size_t count) {
  std::vector<std::int16_t> samples(count, 1);
  schedule.render(samples);
  return samples;
}

// A 1 kHz square wave at 8 kHz: 4 samples high, 4 low, from the tone's start.
TEST(ToneSchedule, ATonePlaysItsSquareWaveFromItsSampleToItsEnd) {
  ToneSchedule schedule(8000);
  schedule.change(3, 1000);
  schedule.change(13, 0);
  EXPECT_EQ(render(schedule, 16),
            (std::vector<std::int16_t>{0, 0, 0, kHigh, kHigh, kHigh, kHigh, kLow, kLow, kLow, kLow,
                                       kHigh, kHigh, 0, 0, 0}));
  EXPECT_EQ(schedule.position(), 16);
  EXPECT_EQ(schedule.lastChange(), 13);
  EXPECT_FALSE(schedule.sounding());
}

TEST(ToneSchedule, ALateToneStartsAtTheNextSampleAndKeepsItsLength) {
  ToneSchedule schedule(8000);
  render(schedule, 10);
  schedule.change(4, 30);  // already rendered: 6 samples late
  EXPECT_TRUE(schedule.sounding());
  schedule.change(7, 0);
  const std::vector<std::int16_t> samples = render(schedule, 6);
  EXPECT_EQ(samples, (std::vector<std::int16_t>{kHigh, kHigh, kHigh, 0, 0, 0}));
  EXPECT_EQ(schedule.lastChange(), 13);
}

TEST(ToneSchedule, EachToneStartsHighAndFrequenciesBelowTheLowestAreSilent) {
  ToneSchedule schedule(8000);
  schedule.change(0, 1000);
  schedule.change(2, 0);
  schedule.change(4, 1000);
  schedule.change(6, ToneSchedule::kLowestFrequencyHz - 1);
  EXPECT_EQ(render(schedule, 8),
            (std::vector<std::int16_t>{kHigh, kHigh, 0, 0, kHigh, kHigh, 0, 0}));
}

// A tone switched on again at the sample where it was to end sounds on: neither a gap nor a new
// start of its wave. Once that sample is rendered the tone comes late but whole.
TEST(ToneSchedule, AToneSwitchedOnAgainWhereItEndsSoundsOn) {
  ToneSchedule schedule(8000);
  schedule.change(0, 1000);
  schedule.change(6, 0);
  schedule.change(6, 1000);
  schedule.change(10, 0);
  EXPECT_EQ(render(schedule, 12), (std::vector<std::int16_t>{kHigh, kHigh, kHigh, kHigh, kLow, kLow,
                                                             kLow, kLow, kHigh, kHigh, 0, 0}));
  schedule.change(12, 1000);
  schedule.change(14, 0);
  EXPECT_EQ(render(schedule, 4), (std::vector<std::int16_t>{kHigh, kHigh, 0, 0}));
  schedule.change(14, 1000);  // 14 and 15 are rendered: two samples late
  schedule.change(16, 0);
  EXPECT_EQ(render(schedule, 4), (std::vector<std::int16_t>{kHigh, kHigh, 0, 0}));
}

}  // namespace
}  // namespace pc::terminal

#include "pc/host/terminal/tone_output.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "system/system_call.hpp"
#include "tests/support/files.hpp"
#include "tests/support/scratch_directory.hpp"

namespace pc::terminal {
namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kSamplesPerMs = 48;

// The default device is a file of the raw stream (the audio library's file plugin over its null
// device), so what the output wrote can be read back sample by sample.
class ToneOutputTest : public testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(scratch_ / "asound.conf")
        << "pcm.!default { type file slave.pcm { type null } file \""
        << (scratch_ / "stream.raw").string() << "\" format \"raw\" }\n";
    ::setenv("ALSA_CONFIG_PATH", (scratch_ / "asound.conf").c_str(), 1);
    output_.emplace();
  }

  // The lengths of the runs of sound the device was given, once the output has played out and
  // closed.
  std::vector<std::size_t> soundsHeard() {
    output_.reset();
    const std::string bytes = test_support::readFile(scratch_ / "stream.raw");
    std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
    std::vector<std::size_t> runs;
    bool inRun = false;
    for (const std::int16_t sample : samples) {
      if (sample != 0 && !inRun) runs.push_back(0);
      if (sample != 0) ++runs.back();
      inRun = sample != 0;
    }
    return runs;
  }

  test_support::ScratchDirectory scratch_;
  std::optional<ToneOutput> output_;
};

// A click given its end when its delay starts keeps its 1 ms, though the program comes back to
// switch it off 30 ms late.
TEST_F(ToneOutputTest, AnEndGivenAheadKeepsTheLength) {
  const std::int64_t startNs = sys::monotonicNs();
  output_->toneOn(30, startNs);
  output_->toneOff(startNs + sys::kNsPerMs);
  std::this_thread::sleep_for(30ms);
  output_->toneOff(sys::monotonicNs());
  EXPECT_EQ(soundsHeard(), std::vector<std::size_t>{kSamplesPerMs});
}

// A tone switched on again where the last one is to end sounds on unbroken, though the lead grew
// in between (here after a change that came 10 ms late).
TEST_F(ToneOutputTest, AToneSwitchedOnWhereTheLastEndsFollowsOnUnbroken) {
  const std::int64_t startNs = sys::monotonicNs();
  output_->toneOn(30, startNs);
  output_->toneOff(startNs + 200 * sys::kNsPerMs);
  std::this_thread::sleep_for(5ms);
  output_->toneOff(sys::monotonicNs() - 10 * sys::kNsPerMs);
  std::this_thread::sleep_for(5ms);
  output_->toneOn(30, startNs + 200 * sys::kNsPerMs);
  output_->toneOff(startNs + 203 * sys::kNsPerMs);
  std::this_thread::sleep_for(250ms);
  EXPECT_EQ(soundsHeard(), std::vector<std::size_t>{203 * kSamplesPerMs});
}

}  // namespace
}  // namespace pc::terminal

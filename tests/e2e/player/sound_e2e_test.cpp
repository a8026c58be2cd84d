// keyplay's clicks as a user hears them: a short recording played under a pseudo-terminal while
// a private sound server's null sink is recorded, and the clicks found in what it played.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/support/pty_session.hpp"
#include "tests/e2e/support/sound_server.hpp"
#include "tests/support/files.hpp"
#include "tests/support/scratch_directory.hpp"

namespace {

using namespace std::chrono_literals;

constexpr std::uint8_t kEnd = 27;
constexpr const char* kText = "Hello world, again.";
// A record every 108 ms at the starting pace, each character's click 1 ms of it.
constexpr double kCycleMs = 109;
constexpr std::size_t kClickSamples = e2e::SoundServer::kSampleRate / 1000;
constexpr double kSamplesPerMs = e2e::SoundServer::kSampleRate / 1000.0;

std::filesystem::path playerWith(const std::filesystem::path& directory, const std::string& text) {
  std::vector<std::uint8_t> bytes = test_support::readBytes(KEYPLAY_BARE_PATH);
  std::vector<std::uint8_t> records;
  for (const char character : text) records.insert(records.end(), {std::uint8_t(character), 7});
  records.insert(records.end(), {kEnd, 7});
  bytes.insert(bytes.end(), records.begin(), records.end());
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(std::uint8_t(records.size() >> shift));
  const std::filesystem::path path = directory / "keyplay";
  test_support::writeFile(path, bytes);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

class SoundE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.running()) GTEST_SKIP() << server_.problem();
  }

  // The player with this text recorded, from its start until it exits, with its sound.
  e2e::PtySession& start(const std::string& text,
                         const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    e2e::Launch launch;
    launch.program = playerWith(scratch_.path(), text);
    launch.workingDirectory = scratch_.path();
    launch.environment = server_.environment();
    launch.environment.insert(launch.environment.end(), environment.begin(), environment.end());
    server_.startRecording();
    session_.emplace(launch);
    return *session_;
  }
  std::vector<e2e::Click> clicksAfterExit() {
    // Nothing from the audio libraries went to the terminal's error output.
    EXPECT_EQ(session_->standardError(), "");
    session_.reset();
    return e2e::findClicks(server_.stopRecording());
  }

  test_support::ScratchDirectory scratch_;
  e2e::SoundServer server_{scratch_.path() / "sound"};
  std::optional<e2e::PtySession> session_;
};

TEST_F(SoundE2eTest, OneWholeClickPerTypedCharacterAtThePace) {
  e2e::PtySession& session = start(kText);
  ASSERT_TRUE(session.waitForText(25, 32, "Press any key...", 10s))
      << session.screen().screenText();
  session.sendKeys("x");
  ASSERT_EQ(session.waitForExit(), 0);
  const std::vector<e2e::Click> clicks = clicksAfterExit();

  // The records between one click and the next: two across a space, which does not click.
  std::vector<double> expectedGapsMs;
  int record = 0;
  int lastClicked = -1;
  for (const char character : std::string(kText)) {
    if (character != ' ') {
      if (lastClicked >= 0) expectedGapsMs.push_back((record - lastClicked) * kCycleMs);
      lastClicked = record;
    }
    ++record;
  }
  ASSERT_EQ(clicks.size(), expectedGapsMs.size() + 1) << "clicks heard of those due";
  std::vector<double> errorsMs;
  for (std::size_t i = 0; i < clicks.size(); ++i) {
    EXPECT_NEAR(clicks[i].length, kClickSamples, 2) << "click " << i;
    if (i == 0) continue;
    const double gapMs = (clicks[i].onset - clicks[i - 1].onset) / kSamplesPerMs;
    // Each click in its own cycle; a loaded machine may move one by a lead change or a sound
    // server's own hiccup, so the pace itself is checked by the median below.
    EXPECT_NEAR(gapMs, expectedGapsMs[i - 1], kCycleMs / 2) << "gap before click " << i;
    errorsMs.push_back(gapMs - expectedGapsMs[i - 1]);
  }
  std::sort(errorsMs.begin(), errorsMs.end());
  EXPECT_NEAR(errorsMs[errorsMs.size() / 2], 0, 2) << "median spacing off the pace";
}

// On a busy machine the player comes back from its click's 1 ms delay 6 ms late, each time: the
// clicks stay 1 ms long.
TEST_F(SoundE2eTest, AClickKeepsItsLengthWhenThePlayerWakesLateFromItsDelay) {
  e2e::PtySession& session = start("a b c d e", {{"LD_PRELOAD", LATE_WAKE_PRELOAD_PATH},
                                                 {"ASAN_OPTIONS", "verify_asan_link_order=0"}});
  ASSERT_TRUE(session.waitForText(25, 32, "Press any key...", 10s))
      << session.screen().screenText();
  session.sendKeys("x");
  ASSERT_EQ(session.waitForExit(), 0);
  const std::vector<e2e::Click> clicks = clicksAfterExit();
  ASSERT_EQ(clicks.size(), 5u);
  for (const e2e::Click& click : clicks) EXPECT_NEAR(click.length, kClickSamples, 2);
}

// An Esc typed while "c" waits its turn is taken at the next cycle, which types "d" and ends the
// player a millisecond after its click: that click still plays out.
TEST_F(SoundE2eTest, TheLastClickPlaysOutWhenThePlayerEndsRightAfterIt) {
  e2e::PtySession& session = start("abcdefgh");
  ASSERT_TRUE(session.waitForText(1, 1, "ab", 10s)) << session.screen().screenText();
  session.sendKeys("\x1b");
  ASSERT_EQ(session.waitForExit(), 0);
  const std::vector<e2e::Click> clicks = clicksAfterExit();
  // Four; five where the Esc came late, after the cycle of "d" had begun.
  EXPECT_GE(clicks.size(), 4u);
  EXPECT_LE(clicks.size(), 5u);
  for (const e2e::Click& click : clicks) EXPECT_NEAR(click.length, kClickSamples, 2);
}

}  // namespace

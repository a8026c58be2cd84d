// keyrec html: the page played in headless Chromium on its virtual clock, offline. Its
// screenshot at the end is the model's last page pixel for pixel, its script's screen after
// every record is the model's at the model's time, and the viewer's keys act as in the player.

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/colours.hpp"
#include "tests/player/player_fixture.hpp"
#include "tests/support/files.hpp"
#include "tests/support/run_program.hpp"
#include "tests/tools/keyrec/played_model.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kChromium = "/usr/bin/chromium";
constexpr int kWindowWidth = 1400, kWindowHeight = 900;
constexpr int kScaleInWindow = 2;  // the largest whole scale of 640x400 that fits
constexpr pc::Rgb kPageBackground{0x1c, 0x1c, 0x1c};  // no PC colour, so the canvas stands out
// The page's timers fire on the browser's virtual clock, within a millisecond or two; now and
// then the browser lets one fire late, which the deadlines after it make up for.
constexpr double kTimingSlackMs = 3;
constexpr double kLateTimerMs = 20;
constexpr int kLateTimersAllowed = 2;

struct Screenshot {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  pc::Rgb at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

Screenshot readPng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Screenshot shot;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    ADD_FAILURE() << "cannot read " << path << ": " << image.message;
    return shot;
  }
  image.format = PNG_FORMAT_RGB;
  shot.width = static_cast<int>(image.width);
  shot.height = static_cast<int>(image.height);
  shot.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, shot.rgb.data(), 0, nullptr)) {
    ADD_FAILURE() << "cannot decode " << path << ": " << image.message;
    shot = {};
  }
  png_image_free(&image);
  return shot;
}

class HtmlPageTest : public player_test::PlayerTest {
 protected:
  void SetUp() override {
    if (!fs::exists(kChromium)) GTEST_SKIP() << kChromium << " is not installed";
  }

  fs::path makePage(const fs::path& player) {
    const fs::path page = directory / "film.html";
    const test_support::ProgramRun run =
        test_support::runProgram(KEYREC_PATH, {"html", player.string(), page.string(), "--force"});
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    const std::string text = test_support::readFile(page);
    // Offline: nothing in it names a place to fetch from.
    EXPECT_EQ(text.find("://"), std::string::npos);
    return page;
  }

  // Chromium run on the page until `budgetMs` of virtual time have passed.
  test_support::ProgramRun browse(const fs::path& page, std::uint64_t budgetMs,
                                  const std::vector<std::string>& what, const std::string& hash) {
    std::vector<std::string> arguments = {
        "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars", "--mute-audio",
        "--no-first-run",
        // Sound without a gesture, so the typed keys start the click through Web Audio.
        "--autoplay-policy=no-user-gesture-required",
        "--user-data-dir=" + (directory / "profile").string(),
        "--window-size=" + std::to_string(kWindowWidth) + "," + std::to_string(kWindowHeight),
        "--virtual-time-budget=" + std::to_string(budgetMs)};
    arguments.insert(arguments.end(), what.begin(), what.end());
    arguments.push_back("file://" + page.string() + hash);
    return test_support::runProgram(kChromium, arguments, directory);
  }

  // The canvas found in the screenshot, scaled back to the PC's pixels, against the picture.
  void expectScreenshotShows(const fs::path& page, std::uint64_t budgetMs,
                             const pc::IndexedPicture& expected) {
    const fs::path png = directory / "shot.png";
    const test_support::ProgramRun run =
        browse(page, budgetMs, {"--screenshot=" + png.string()}, "");
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    const Screenshot shot = readPng(png);
    ASSERT_EQ(shot.width, kWindowWidth);
    ASSERT_EQ(shot.height, kWindowHeight);
    int left = shot.width, top = shot.height, right = -1, bottom = -1;
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) {
        if (shot.at(x, y) == kPageBackground) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    ASSERT_EQ(right - left + 1, expected.width * kScaleInWindow);
    ASSERT_EQ(bottom - top + 1, expected.height * kScaleInWindow);
    int wrong = 0;
    for (int y = 0; y < shot.height - top && y / kScaleInWindow < expected.height; ++y) {
      for (int x = 0; x < shot.width - left && x / kScaleInWindow < expected.width; ++x) {
        const pc::Rgb want = expected.palette[expected.at(x / kScaleInWindow, y / kScaleInWindow)];
        if (shot.at(left + x, top + y) != want && wrong++ < 5) {
          ADD_FAILURE() << "screen pixel " << x / kScaleInWindow << "," << y / kScaleInWindow;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }

  struct TracedScreen {
    double atMs = 0;
    std::string screen;
  };

  // The screens the page's script noted, played until the budget with these test parameters.
  std::vector<TracedScreen> pageTrace(const fs::path& page, std::uint64_t budgetMs,
                                      const std::string& parameters) {
    const test_support::ProgramRun run =
        browse(page, budgetMs, {"--dump-dom"}, "#trace" + parameters);
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    const std::string& dom = run.standardOutput;
    const std::string opening = "<pre id=\"trace\">";
    const std::size_t start = dom.rfind(opening);
    const std::size_t end = dom.find("</pre>", start);
    if (start == std::string::npos || end == std::string::npos) {
      ADD_FAILURE() << "the page did not stop playing";
      return {};
    }
    std::vector<TracedScreen> trace;
    std::size_t from = start + opening.size();
    while (from < end) {
      const std::size_t lineEnd = std::min(dom.find('\n', from), end);
      const std::string line = dom.substr(from, lineEnd - from);
      const std::size_t space = line.find(' ');
      trace.push_back({std::stod(line.substr(0, space)), line.substr(space + 1)});
      from = lineEnd + 1;
    }
    return trace;
  }

  // The page's screen after each record is the model's at the next record's start, at the
  // model's time, for the first `records` records.
  static void expectRecordsFollowTheModel(const std::vector<TracedScreen>& trace,
                                          const keyrec_test::ModelPlayback& model,
                                          std::size_t records) {
    ASSERT_GE(trace.size(), records);
    int late = 0;
    for (std::size_t i = 0; i < records; ++i) {
      const keyrec_test::ModelScreen& next = model.keyChecks.at(i + 1);
      ASSERT_EQ(trace[i].screen, next.asText()) << "after record " << i + 1;
      const double offMs = trace[i].atMs - static_cast<double>(next.atMs);
      if (std::abs(offMs) <= kTimingSlackMs) continue;
      ++late;
      EXPECT_TRUE(offMs > 0 && offMs <= kLateTimerMs) << "record " << i + 1 << ": " << offMs;
    }
    EXPECT_LE(late, kLateTimersAllowed);
  }

  // A budget past the end prompt, in the middle of a phase that shows blinking text.
  static std::uint64_t budgetShowingBlinkAfter(std::uint64_t endMs) {
    const std::uint64_t period = 2 * pc::kTextBlinkHalfPeriodMs;
    return ((endMs + 2000) / period + 1) * period + pc::kTextBlinkHalfPeriodMs / 2;
  }
};

TEST_F(HtmlPageTest, TheShippedRecordingEndsOnTheModelsLastPage) {
  const keyrec_test::ModelPlayback model = keyrec_test::playModel(KEYPLAY_PATH);
  const fs::path page = makePage(KEYPLAY_PATH);
  expectScreenshotShows(page, budgetShowingBlinkAfter(model.endPrompt.atMs), model.lastPage());
}

TEST_F(HtmlPageTest, ARandomRecordingEndsOnTheModelsLastPage) {
  writeProgramFile(keyrec_test::randomRecording(25, 300));
  const keyrec_test::ModelPlayback model = keyrec_test::playModel(programFile);
  const fs::path page = makePage(programFile);
  expectScreenshotShows(page, budgetShowingBlinkAfter(model.endPrompt.atMs), model.lastPage());
}

TEST_F(HtmlPageTest, TheScriptsScreenAfterEveryRecordIsTheModelsAtTheModelsTime) {
  writeProgramFile(keyrec_test::randomRecording(7, 300));
  const keyrec_test::ModelPlayback model = keyrec_test::playModel(programFile);
  const std::vector<TracedScreen> trace =
      pageTrace(makePage(programFile), model.endPrompt.atMs + 5000, "");
  // After each record: the screen at the next record's start, the last at the end prompt's.
  ASSERT_EQ(trace.size() + 1, model.keyChecks.size());
  expectRecordsFollowTheModel(trace, model, trace.size());
}

// Keys typed in the middle of a record, where neither the page nor the model can be in doubt
// about the record that takes them.
TEST_F(HtmlPageTest, TheViewersKeysActAsInThePlayer) {
  writeProgramFile(keyrec_test::randomRecording(11, 120));
  const keyrec_test::ModelPlayback plain = keyrec_test::playModel(programFile);
  const auto middleOfRecord = [&](std::size_t record) {
    return (plain.keyChecks[record - 1].atMs + plain.keyChecks[record].atMs) / 2;
  };
  const fs::path page = makePage(programFile);
  struct Case {
    std::string name;
    std::vector<keyrec_test::TypedKey> keys;
    std::string typed;  // the same keys for the page
  };
  const std::uint64_t escapeMs = middleOfRecord(10), paceMs = middleOfRecord(5);
  const std::uint64_t answerMs = plain.endPrompt.atMs + 300;
  const std::vector<Case> cases = {
      {"Esc stops after the next record", {{27, escapeMs}}, "Escape@" + std::to_string(escapeMs)},
      {"9 sets the fastest pace, 0 no wait",
       {{'9', paceMs}, {'0', middleOfRecord(40)}},
       "9@" + std::to_string(paceMs) + ",0@" + std::to_string(middleOfRecord(40))},
      {"a key answers the end prompt", {{'x', answerMs}}, "x@" + std::to_string(answerMs)},
  };
  for (const Case& keyCase : cases) {
    SCOPED_TRACE(keyCase.name);
    const keyrec_test::ModelPlayback model = keyrec_test::playModel(programFile, keyCase.keys);
    ASSERT_TRUE(model.closing.has_value());
    const std::vector<TracedScreen> trace =
        pageTrace(page, plain.endPrompt.atMs + 5000, "&keys=" + keyCase.typed);
    // A line for each record played, then the closing screen (in the display's own font).
    ASSERT_EQ(trace.size(), model.keyChecks.size() + (model.reachedPrompt ? 0 : 1));
    expectRecordsFollowTheModel(trace, model, model.keyChecks.size() - 1);
    EXPECT_EQ(trace.back().screen, model.closing->asText(1));
  }
}

}  // namespace

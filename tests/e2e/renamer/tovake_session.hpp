#pragma once
// tovake under a pseudo-terminal in a scratch directory, and the screens every run passes.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "tests/e2e/support/pty_session.hpp"

namespace e2e {

inline Launch tovakeIn(const std::filesystem::path& directory) {
  Launch launch;
  launch.program = TOVAKE_PATH;
  launch.workingDirectory = directory;
  return launch;
}

// Waits for the title screen's prompt, then ends the title wait with a key.
inline ::testing::AssertionResult passTitle(PtySession& session) {
  if (!session.waitForText(5, 1, "Any Key to Continue...")) {
    return ::testing::AssertionFailure() << "no title screen:\n" << session.screen().screenText();
  }
  session.sendKeys(" ");
  return ::testing::AssertionSuccess();
}

// Waits for the confirmation page's question, which stands once the names are read.
inline ::testing::AssertionResult reachQuestion(PtySession& session) {
  using namespace std::chrono_literals;
  if (!session.waitForText(3, 13, "Verify first files page, Correct ? <Y/N>", 15s)) {
    return ::testing::AssertionFailure() << "no question:\n" << session.screen().screenText();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace e2e

#include "pc/host/pace.hpp"

#include <gtest/gtest.h>

namespace pc::terminal {
namespace {

constexpr std::int64_t kMs = 1'000'000;

TEST(Pace, SmallOvershootsDoNotAddUp) {
  Pace pace;
  const std::int64_t start = 5'000 * kMs;
  std::int64_t now = start;
  std::int64_t deadline = 0;
  for (int delay = 0; delay < 10'000; ++delay) {
    deadline = pace.nextDeadline(now, 10 * kMs);
    now = deadline + kMs / 3;  // each wake-up and the work after it take a third of a ms
  }
  EXPECT_EQ(deadline, start + 10'000 * 10 * kMs);
}

TEST(Pace, ACallerFarBehindStartsANewRun) {
  Pace pace;
  EXPECT_EQ(pace.nextDeadline(0, 10 * kMs), 10 * kMs);
  EXPECT_EQ(pace.nextDeadline(12 * kMs, 10 * kMs), 20 * kMs);  // 2 ms late: chained
  const std::int64_t late = 20 * kMs + Pace::kMaxLatenessNs + 1;
  EXPECT_EQ(pace.nextDeadline(late, 10 * kMs), late + 10 * kMs);  // after a key wait, say
}

TEST(Pace, PacedNowIsThePreviousDeadlineWhileItChains) {
  Pace pace;
  EXPECT_EQ(pace.pacedNow(3 * kMs), 3 * kMs);  // no delay yet
  pace.nextDeadline(0, 10 * kMs);
  EXPECT_EQ(pace.pacedNow(9 * kMs), 9 * kMs);  // before the deadline: not chained
  EXPECT_EQ(pace.pacedNow(11 * kMs), 10 * kMs);
  EXPECT_EQ(pace.pacedNow(10 * kMs + Pace::kMaxLatenessNs), 10 * kMs);
  EXPECT_EQ(pace.pacedNow(10 * kMs + Pace::kMaxLatenessNs + 1),
            10 * kMs + Pace::kMaxLatenessNs + 1);
}

}  // namespace
}  // namespace pc::terminal

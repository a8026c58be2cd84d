#pragma once
// Deadlines of a run of delays that keep a steady pace: each delay counts from the previous
// deadline when the caller comes back only slightly after it, so the small overshoots of
// waking up and of the work between delays do not add up over thousands of delays.

#include <cstdint>
#include <optional>

#include "system/system_call.hpp"

namespace pc {

class Pace {
 public:
  // A caller this much later than the previous deadline starts a new run from now.
  static constexpr std::int64_t kMaxLatenessNs = 20 * sys::kNsPerMs;

  // The deadline of a delay asked for at nowNs.
  std::int64_t nextDeadline(std::int64_t nowNs, std::int64_t delayNs);
  // The moment on the pace's own timeline: the previous deadline while the caller is only
  // slightly past it (as a delay would chain), else nowNs. A tone switched on after one delay
  // and off after the next so lasts exactly the delay between, however late the wake-ups.
  std::int64_t pacedNow(std::int64_t nowNs) const;

 private:
  std::optional<std::int64_t> previous_;
};

}  // namespace pc

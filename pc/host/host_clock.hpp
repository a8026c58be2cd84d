#pragma once
// The clock a host keeps time by, in nanoseconds: the monotonic clock on a terminal, a virtual
// one in a film. The program's milliseconds (Host::nowMs) count from the host's start.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "system/system_call.hpp"

namespace pc {

// A deadline that never comes: a wait without a time limit.
constexpr std::int64_t kNeverNs = std::numeric_limits<std::int64_t>::max();

class HostClock {
 public:
  virtual std::int64_t nowNs() = 0;

  std::uint64_t msSinceStart() {
    return static_cast<std::uint64_t>((nowNs() - startNs_) / sys::kNsPerMs);
  }
  // The moment `ms` milliseconds after the start.
  std::int64_t atMs(std::uint64_t ms) const {
    return startNs_ + static_cast<std::int64_t>(ms) * sys::kNsPerMs;
  }

 protected:
  explicit HostClock(std::int64_t startNs) : startNs_(startNs) {}
  ~HostClock() = default;

 private:
  std::int64_t startNs_;
};

// A film's clock: it stands still until the host moves it on, never backwards.
class VirtualClock final : public HostClock {
 public:
  VirtualClock() : HostClock(0) {}
  std::int64_t nowNs() override { return nowNs_; }
  void advanceTo(std::int64_t ns) { nowNs_ = std::max(nowNs_, ns); }

 private:
  std::int64_t nowNs_ = 0;
};

}  // namespace pc

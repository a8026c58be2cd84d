#pragma once
// The terminal host's clock: the system's monotonic clock, counting from the moment it is made.

#include "pc/host/host_clock.hpp"
#include "system/system_call.hpp"

namespace pc::terminal {

class MonotonicClock final : public HostClock {
 public:
  MonotonicClock() : HostClock(sys::monotonicNs()) {}
  std::int64_t nowNs() override { return sys::monotonicNs(); }
};

}  // namespace pc::terminal

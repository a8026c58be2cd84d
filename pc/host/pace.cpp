#include "pc/host/pace.hpp"

namespace pc {

std::int64_t Pace::nextDeadline(std::int64_t nowNs, std::int64_t delayNs) {
  const bool chained = previous_ && nowNs >= *previous_ && nowNs - *previous_ <= kMaxLatenessNs;
  const std::int64_t deadline = (chained ? *previous_ : nowNs) + delayNs;
  previous_ = deadline;
  return deadline;
}

}  // namespace pc

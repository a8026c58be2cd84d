/*
 * nextDeadline stores each deadline it returns and pacedNow only reads it, so asking for the paced
 * time never shifts the run.
 */
#include "pc/host/pace.hpp"

namespace pc {

std::int64_t Pace::nextDeadline(std::int64_t nowNs, std::int64_t delayNs) {
  const std::int64_t deadline = pacedNow(nowNs) + delayNs;
  previous_ = deadline;
  return deadline;
}

std::int64_t Pace::pacedNow(std::int64_t nowNs) const {
  // A caller back before the deadline also starts anew from nowNs.
  const bool chained = previous_ && nowNs >= *previous_ && nowNs - *previous_ <= kMaxLatenessNs;
  return chained ? *previous_ : nowNs;
}

}  // namespace pc

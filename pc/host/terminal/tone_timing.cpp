/*
 * Times a tone between start and stop on the host clock and plays it after it ends.
 */
#include "pc/host/terminal/tone_timing.hpp"

#include <algorithm>

#include "system/system_call.hpp"

namespace pc::terminal {

void ToneTiming::start(unsigned frequencyHz) {
  output_.prepare();
  sounding_ = true;
  frequencyHz_ = frequencyHz;
  startNs_ = clock_.nowNs();
}

void ToneTiming::stop() {
  // Returning here keeps endNs_, so the next gap still counts from the last tone's end.
  if (!sounding_) return;
  sounding_ = false;
  const std::int64_t nowNs = clock_.nowNs();
  const auto lengthUs = static_cast<std::uint64_t>((nowNs - startNs_) / sys::kNsPerUs);
  const auto gapUs =
      static_cast<std::uint64_t>(std::max<std::int64_t>(startNs_ - endNs_, 0) / sys::kNsPerUs);
  output_.play(frequencyHz_, lengthUs, gapUs);
  endNs_ = nowNs;
}

}  // namespace pc::terminal

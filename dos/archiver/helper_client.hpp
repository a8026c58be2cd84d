#pragma once
// The archiver's side of its helper process: one helper for the whole run, started at the first
// request and ended (to be started afresh for the next archive) when it crashes, is killed,
// stops answering or overruns its time. The time an archive gets follows the work it needs:
// each report of the helper's progress through the archive, and each member it starts to
// decode, gives it a base time more (and an amount per MiB the member states), within a bound
// set by the archive's size, so that a slow but valid archive is read to its end and a helper
// that stops answering is still stopped.

#include <cstdint>
#include <functional>
#include <vector>

#include "dos/archiver/helper_protocol.hpp"

namespace dos::archiver {

enum class RequestEnd {
  answered,  // every event up to done arrived
  stopped,   // the helper overran its time or stopped answering, and was ended: the archive is lost
  ended,     // the helper ended (crashed, was killed) or answered nonsense: the archive is lost
  noHelper,  // no helper could be started
};

struct RequestResult {
  RequestEnd end = RequestEnd::answered;
  std::int64_t elapsedNs = 0;  // from sending the request to its end
};

// Sends the request with the archive's and the outputs' descriptors and hands each event to
// `onEvent` as it arrives.
RequestResult runHelperRequest(const protocol::Request& request, const std::vector<int>& fds,
                               const std::function<void(const protocol::Event&)>& onEvent);

// Ends the helper, whose answers are no longer trusted; the next request starts a fresh one.
void endHelper();

// Ends the helper at once; safe in a signal handler.
void endHelperNow();

}  // namespace dos::archiver

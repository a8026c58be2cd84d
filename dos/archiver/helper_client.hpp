#pragma once
// The archiver's side of its helper process: one helper for the whole run, started at the first
// request, given a time limit per archive from the stated lengths of the members it decodes,
// and ended (to be started afresh for the next archive) when it crashes, is killed or overruns.

#include <functional>
#include <vector>

#include "dos/archiver/helper_protocol.hpp"

namespace dos::archiver {

enum class RequestEnd {
  answered,  // every event up to done arrived
  failed,    // the helper crashed, was killed or overran its time: the archive is lost
  noHelper,  // no helper could be started
};

// Sends the request with the archive's and the outputs' descriptors and hands each event to
// `onEvent` as it arrives.
RequestEnd runHelperRequest(const protocol::Request& request, const std::vector<int>& fds,
                            const std::function<void(const protocol::Event&)>& onEvent);

// Ends the helper at once; safe in a signal handler.
void endHelperNow();

}  // namespace dos::archiver

#pragma once
// Stand-in decoders of the helper's test build only (never in the installed helper): an asked
// member name picks a way for decoding to go wrong, so that tests can show what the archiver
// does with a helper that hangs, crashes or breaks out of its sandbox.
//   STAND-IN.LOOP   announces a member and then never ends
//   STAND-IN.CRASH  crashes
//   STAND-IN.OPEN   opens a file, which the sandbox does not allow

#include "dos/archiver/helper/member_decoder.hpp"

namespace dos::archiver::helper {

// Acts out the first stand-in name asked for, if any; returns only when none is asked for.
void actAsStandIn(const DecodeJob& job, bool (*send)(const protocol::Event&));

}  // namespace dos::archiver::helper

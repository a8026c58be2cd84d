/*
 * Keeps the current machine and host in two pointers, which an Attachment sets and later restores;
 * asking for either while none is attached aborts.
 */
#include "pc/pc.hpp"

#include <cstdlib>

namespace pc {
namespace {

Machine* currentMachine = nullptr;
Host* currentHost = nullptr;

}  // namespace

Machine& machine() {
  if (currentMachine == nullptr) std::abort();
  return *currentMachine;
}

Host& host() {
  if (currentHost == nullptr) std::abort();
  return *currentHost;
}

Attachment::Attachment(Machine& machine, Host& host)
    : previousMachine_(currentMachine), previousHost_(currentHost) {
  currentMachine = &machine;
  currentHost = &host;
}

// Nested attachments must end in reverse order.
Attachment::~Attachment() {
  currentMachine = previousMachine_;
  currentHost = previousHost_;
}

}  // namespace pc

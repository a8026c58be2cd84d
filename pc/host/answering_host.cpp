/*
 * Polls the wrapped host without waiting, queuing the answer only when no key is pending.
 */
#include "pc/host/answering_host.hpp"

namespace pc {

void AnsweringHost::pollInput(int waitMs) {
  (void)waitMs;
  shown_.pollInput(0);
  if (machine_.keyboard.empty()) machine_.keyboard.pushKey(answerKey_);
}

}  // namespace pc

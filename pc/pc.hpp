#pragma once
// The one emulated PC a program runs on: its state and its host. A program's main, or a test,
// attaches them before the program logic runs.

#include "pc/host/host.hpp"
#include "pc/machine.hpp"

namespace pc {

Machine& machine();
Host& host();

// Makes these the PC the platform services work on, until the returned scope ends.
class Attachment {
 public:
  Attachment(Machine& machine, Host& host);
  ~Attachment();
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;

 private:
  Machine* previousMachine_;
  Host* previousHost_;
};

// Thrown to end the program from anywhere: unwinds to main, closing files on the way.
struct ProgramExit {
  int status = 0;
};

}  // namespace pc

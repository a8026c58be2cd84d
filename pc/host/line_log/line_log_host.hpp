#pragma once
// The host of a run without a terminal: no screen is drawn and no key is read. Every line the
// program completes on its text screen goes to standard output as one line of plain text:
// printable ASCII, any other byte shown as '?', so a log never holds an escape sequence. The
// lines completed while the program runs on go out together, whole, whenever it waits (a
// command, a key wait, a delay), as a terminal is sent a frame, and at every end. The clock is
// the system's monotonic clock; the speaker and the bell are silent.
//
// SIGTERM, SIGHUP, SIGQUIT, SIGINT and SIGPIPE run the abrupt-end work (ending helper processes,
// removing temporary files), send the lines held, and exit with 128 + the signal, as the
// terminal host does.

#include <memory>

#include "pc/host/host.hpp"

namespace pc {

// The host's input never holds a key; a program that waits for one is given its keys by a
// pc::AnsweringHost around this one. `abruptEnd` must be async-signal-safe; it may be null.
std::unique_ptr<Host> makeLineLogHost(void (*abruptEnd)());

}  // namespace pc

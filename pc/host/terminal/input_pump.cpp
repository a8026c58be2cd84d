/*
 * Passes terminal bytes through the key decoder and sorts the results into the machine's keyboard
 * buffer or a single break flag. readInput() drains the descriptor in pieces of up to 256 bytes
 * and gives each to takeKeys(), which also serves bytes read elsewhere. An unfinished sequence
 * stays in the decoder between calls; expiryNs() tells when to call again so that it gets settled.
 */
#include "pc/host/terminal/input_pump.hpp"

#include <errno.h>
#include <unistd.h>

#include <array>
#include <utility>
#include <vector>

#include "system/system_call.hpp"

namespace pc::terminal {

InputPump::InputPump(TerminalSession& session, Machine& machine, HostClock& clock, CtrlC ctrlC,
                     CharacterSet characters)
    : session_(session), machine_(machine), clock_(clock), decoder_(ctrlC, characters) {}

bool InputPump::readInput() {
  std::array<char, 256> bytes;
  bool arrived = false;
  for (;;) {
    const ssize_t count = sys::retryOnInterrupt(
        [&] { return ::read(TerminalSession::kInputFd, bytes.data(), bytes.size()); });
    if (count < 0 && errno == EIO) session_.endAfterHangUp();
    if (count <= 0) break;
    arrived |= takeKeys(std::string_view(bytes.data(), static_cast<std::size_t>(count)));
  }
  // takeKeys() stands first so that it runs even when keys have arrived: the other way round, ||
  // would skip the time-out check.
  return takeKeys({}) || arrived;
}

bool InputPump::takeKeys(std::string_view bytes) {
  std::vector<PcKey> keys;
  if (!bytes.empty()) decoder_.feed(bytes, clock_.msSinceStart(), keys);
  decoder_.expire(clock_.msSinceStart(), keys);
  for (const PcKey& key : keys) {
    switch (key.kind) {
      case PcKey::Kind::character:
        machine_.keyboard.pushKey(key.code);
        break;
      case PcKey::Kind::extended:
        machine_.keyboard.pushExtended(key.code);
        break;
      case PcKey::Kind::ctrlBreak:
        ctrlBreak_ = true;
        break;
    }
  }
  return !keys.empty();
}

std::optional<std::int64_t> InputPump::expiryNs() const {
  const std::optional<std::uint64_t> expiryMs = decoder_.expiryMs();
  if (!expiryMs) return std::nullopt;
  return clock_.atMs(*expiryMs);
}

bool InputPump::takeBreak() {
  return std::exchange(ctrlBreak_, false);
}

}  // namespace pc::terminal

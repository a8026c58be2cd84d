/*
 * Turns requests and events into bytes and back. Numbers are written byte by byte, lowest first,
 * so neither side depends on the machine's byte order or on struct padding. The decoders check
 * lengths and ranges before they hand anything out, so a decoded member index lies below
 * kMaxMembers and a result's value is a valid Outcome.
 */
#include "dos/archiver/helper_protocol.hpp"

#include <cstring>

namespace dos::archiver::protocol {
namespace {

void putNumber(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The step through unsigned char keeps a byte of 0x80 or more from being sign-extended over the
// higher bytes; the bytes 02 01 read as 0x0102.
std::uint64_t getNumber(const char* bytes, int count) {
  std::uint64_t value = 0;
  for (int i = 0; i < count; ++i)
    value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return value;
}

constexpr std::size_t kEventBytes = 1 + 2 + 8;

}  // namespace

// Size (8 bytes), then each asked name ended by a NUL byte.
std::string encodeRequest(const Request& request) {
  std::string out;
  putNumber(out, request.archiveSize, 8);
  for (const std::string& name : request.askedNames) {
    out += name;
    out += '\0';
  }
  return out;
}

std::optional<Request> decodeRequest(const char* bytes, std::size_t size) {
  // The closing NUL is what stops strlen below inside the buffer. Eight bytes alone pass here and
  // are refused later for having no names.
  if (size < 8 || (size > 8 && bytes[size - 1] != '\0')) return std::nullopt;
  Request request;
  request.archiveSize = getNumber(bytes, 8);
  for (std::size_t at = 8; at < size;) {
    const std::size_t length = std::strlen(bytes + at);
    request.askedNames.emplace_back(bytes + at, length);
    at += length + 1;
  }
  if (request.askedNames.empty() || request.askedNames.size() > kMaxMembers) return std::nullopt;
  return request;
}

void appendEvent(std::string& message, const Event& event) {
  putNumber(message, static_cast<std::uint8_t>(event.kind), 1);
  putNumber(message, event.member, 2);
  putNumber(message, event.value, 8);
}

std::optional<std::vector<Event>> decodeEvents(const char* bytes, std::size_t size) {
  if (size == 0 || size % kEventBytes != 0) return std::nullopt;
  std::vector<Event> events;
  for (const char* event = bytes; event < bytes + size; event += kEventBytes) {
    const auto kind = static_cast<std::uint8_t>(event[0]);
    // The range checks hold as long as done stays the last EventKind and writeError the last
    // Outcome.
    if (kind > static_cast<std::uint8_t>(EventKind::done)) return std::nullopt;
    const Event decoded{static_cast<EventKind>(kind),
                        static_cast<std::uint16_t>(getNumber(event + 1, 2)),
                        getNumber(event + 3, 8)};
    if (decoded.member >= kMaxMembers) return std::nullopt;
    if (decoded.kind == EventKind::result &&
        decoded.value > static_cast<std::uint64_t>(Outcome::writeError)) {
      return std::nullopt;
    }
    events.push_back(decoded);
  }
  return events;
}

}  // namespace dos::archiver::protocol

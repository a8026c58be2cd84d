#include "dos/archiver/helper_protocol.hpp"

#include <cstring>

namespace dos::archiver::protocol {
namespace {

void putNumber(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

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

std::string encodeEvent(const Event& event) {
  std::string out;
  putNumber(out, static_cast<std::uint8_t>(event.kind), 1);
  putNumber(out, event.member, 2);
  putNumber(out, event.value, 8);
  return out;
}

std::optional<Event> decodeEvent(const char* bytes, std::size_t size) {
  if (size != kEventBytes) return std::nullopt;
  const auto kind = static_cast<std::uint8_t>(bytes[0]);
  if (kind > static_cast<std::uint8_t>(EventKind::kDone)) return std::nullopt;
  Event event{static_cast<EventKind>(kind), static_cast<std::uint16_t>(getNumber(bytes + 1, 2)),
              getNumber(bytes + 3, 8)};
  if (event.member >= kMaxMembers) return std::nullopt;
  if (event.kind == EventKind::kResult &&
      event.value > static_cast<std::uint64_t>(Outcome::kWriteError)) {
    return std::nullopt;
  }
  return event;
}

}  // namespace dos::archiver::protocol

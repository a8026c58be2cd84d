#pragma once
// What the archiver and its helper process say to each other over their socket pair (a
// sequenced-packet socket, so every message arrives whole or not at all).
//
// The archiver sends one request per archive: the archive's size and the asked member names,
// with the open archive and one output file per member passed as descriptors. The helper
// answers with events, several to a message, the last of them done; a helper that ends before
// done has failed on that archive.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dos::archiver::protocol {

// The helper's descriptors: the socket, then what a request passes, in this order.
inline constexpr int kSocketFd = 3;
inline constexpr int kArchiveFd = 4;
inline constexpr int kFirstOutputFd = 5;
// Members per request; a command asking for more is sent as several requests.
inline constexpr std::size_t kMaxMembers = 16;
// The largest member length a header may state; a longer member is refused undecoded, and the
// archiver names no output longer than this, whatever the helper says.
inline constexpr std::uint64_t kMaxMemberBytes = 64ull * 1024 * 1024;

struct Request {
  std::uint64_t archiveSize = 0;
  std::vector<std::string> askedNames;  // one output descriptor each, in this order
};

enum class EventKind : std::uint8_t {
  decoding,      // member of a stated length (value) that extends the time limit starts decoding
  storedTime,    // member's modification time as the archive stores it (value: Unix seconds)
  result,        // member decoded; value: an Outcome
  progress,      // the helper is still reading the archive; value: bytes read so far
  tooLarge,      // member's stated length is over the bound; nothing was written
  notInArchive,  // member was not found at the archive's root
  damaged,       // the archive cannot be read on; members not yet reported stay unanswered
  done,          // the request is answered
};

enum class Outcome : std::uint8_t { ok, crcError, unknownMethod, writeError };

struct Event {
  EventKind kind = EventKind::done;
  std::uint16_t member = 0;  // index into the request's asked names
  std::uint64_t value = 0;
};

// Wire forms; a decode refuses anything malformed.
std::string encodeRequest(const Request& request);
std::optional<Request> decodeRequest(const char* bytes, std::size_t size);
// Events are appended to a message; a message decodes to all its events or to none.
void appendEvent(std::string& message, const Event& event);
std::optional<std::vector<Event>> decodeEvents(const char* bytes, std::size_t size);

}  // namespace dos::archiver::protocol

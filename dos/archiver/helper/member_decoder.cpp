#include "dos/archiver/helper/member_decoder.hpp"

#include <lhasa.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string_view>

#include "dos/archiver/helper/helper_calls.hpp"
#include "dos/dos_names.hpp"

namespace dos::archiver::helper {
namespace {

using protocol::Event;
using protocol::EventKind;
using protocol::Outcome;

constexpr std::size_t kChunkBytes = 64 * 1024;
// The archiver's time limit grows with each report of progress through the archive; a report
// goes out once this much more of the archive or this many more headers have been read, which
// takes well under a second however the archive is made.
constexpr std::uint64_t kProgressStepBytes = 1024 * 1024;
constexpr std::uint64_t kProgressStepHeaders = 4 * 1024;
// An archive up to this size is read whole, in one call; a larger one is read where needed.
constexpr std::uint64_t kWholeReadBytes = 256 * 1024;

// The archive's bytes: from memory when it was read whole, else read at each offset.
class ArchiveBytes {
 public:
  ArchiveBytes(int fd, std::uint64_t size) : fd_(fd), size_(size) {
    if (size > kWholeReadBytes) return;
    whole_.resize(size);
    whole_.resize(readFromFile(whole_.data(), size, 0));
    size_ = whole_.size();  // a file cut short while read ends where its bytes end
    isWhole_ = true;
  }

  std::uint64_t size() const { return size_; }

  // Up to `size` bytes at `offset`; fewer only at the end or on a read error.
  std::size_t readAt(void* data, std::size_t size, std::uint64_t offset) const {
    if (!isWhole_) return readFromFile(data, size, offset);
    if (offset >= whole_.size()) return 0;
    const std::size_t got = std::min<std::uint64_t>(size, whole_.size() - offset);
    std::memcpy(data, whole_.data() + offset, got);
    return got;
  }

 private:
  std::size_t readFromFile(void* data, std::size_t size, std::uint64_t offset) const {
    auto* bytes = static_cast<char*>(data);
    std::size_t done = 0;
    while (done < size) {
      const ssize_t got = retryOnInterrupt([&] {
        return ::pread(fd_, bytes + done, size - done, static_cast<off_t>(offset + done));
      });
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

  int fd_;
  std::uint64_t size_;
  std::string whole_;
  bool isWhole_ = false;
};

// The reader's stream: the archive from a position of our own, so that where a header ends is
// known without asking the system.
struct StreamPosition {
  const ArchiveBytes* bytes;
  std::uint64_t at = 0;
};

int readStream(void* handle, void* buf, size_t size) {
  auto& stream = *static_cast<StreamPosition*>(handle);
  const std::size_t got = stream.bytes->readAt(buf, std::min<size_t>(size, INT_MAX), stream.at);
  stream.at += got;
  return static_cast<int>(got);
}

int skipStream(void* handle, size_t size) {
  auto& stream = *static_cast<StreamPosition*>(handle);
  stream.at += size;
  return 1;
}

const LHAInputStreamType kArchiveStream = {readStream, skipStream, nullptr};

struct MemberData {
  const ArchiveBytes* bytes;
  std::uint64_t offset;
  std::uint64_t remaining;
  bool cutShort = false;  // the archive ended before the member's compressed data did
};

size_t readMemberData(void* buf, size_t size, void* handle) {
  auto& data = *static_cast<MemberData*>(handle);
  const std::size_t wanted = std::min<std::uint64_t>(size, data.remaining);
  const std::size_t got = data.bytes->readAt(buf, wanted, data.offset);
  if (got < wanted) {
    data.cutShort = true;
    data.remaining = 0;
  } else {
    data.remaining -= got;
  }
  data.offset += got;
  return got;
}

// Once a header is read the reader holds nothing read ahead, so the member's data starts at the
// stream position. Checked against the header's first bytes as the library keeps them (method,
// sizes, time stamp, level; it zeroes a header CRC further on), so that no library change can
// make the decoder start at a wrong place.
bool headerEndsAt(const ArchiveBytes& bytes, const LHAFileHeader& header, std::uint64_t dataStart) {
  constexpr size_t kFixedStartBytes = 21;
  const size_t compared = std::min(header.raw_data_len, kFixedStartBytes);
  char stored[kFixedStartBytes];
  return dataStart >= header.raw_data_len &&
         bytes.readAt(stored, compared, dataStart - header.raw_data_len) == compared &&
         std::memcmp(stored, header.raw_data, compared) == 0;
}

// A file at the archive's root: no stored path at all (the library turns "../" into an empty
// path), no separator in its name, not a folder or link.
bool isRootFile(const LHAFileHeader& header) {
  return std::strcmp(header.compress_method, LHA_COMPRESS_TYPE_DIR) != 0 &&
         header.filename != nullptr && header.symlink_target == nullptr && header.path == nullptr &&
         isPlainFileName(header.filename);
}

// The reader stopped: at the end marker (a zero byte), at the end of the file, or at damage.
bool endsCleanly(const ArchiveBytes& bytes, std::int64_t nextHeader) {
  if (nextHeader < 0 || static_cast<std::uint64_t>(nextHeader) > bytes.size()) return false;
  if (static_cast<std::uint64_t>(nextHeader) == bytes.size()) return true;
  char marker = 1;
  return bytes.readAt(&marker, 1, static_cast<std::uint64_t>(nextHeader)) == 1 && marker == 0;
}

enum class Decoded { ok, crcError, unknownMethod, writeError, damaged };

// Decodes no further than the stated length, however much more the data would give.
Decoded decodeMember(const ArchiveBytes& bytes, std::uint64_t dataStart, LHAFileHeader& header,
                     int outputFd) {
  LHADecoderType* type = lha_decoder_for_name(header.compress_method);
  if (type == nullptr) return Decoded::unknownMethod;
  MemberData data{&bytes, dataStart, header.compressed_length};
  std::unique_ptr<LHADecoder, decltype(&lha_decoder_free)> decoder(
      lha_decoder_new(type, readMemberData, &data, header.length), lha_decoder_free);
  if (decoder == nullptr) return Decoded::damaged;

  static std::uint8_t chunk[kChunkBytes];
  std::uint64_t written = 0;
  size_t got;
  while (written < header.length &&
         (got = lha_decoder_read(decoder.get(), chunk, kChunkBytes)) > 0) {
    got = std::min<std::uint64_t>(got, header.length - written);
    if (!writeAll(outputFd, chunk, got)) return Decoded::writeError;
    written += got;
  }
  const bool intact = written == header.length && lha_decoder_get_crc(decoder.get()) == header.crc;
  if (!intact) return data.cutShort ? Decoded::damaged : Decoded::crcError;
  return Decoded::ok;
}

Outcome outcomeOf(Decoded decoded) {
  switch (decoded) {
    case Decoded::ok:
      return Outcome::ok;
    case Decoded::crcError:
      return Outcome::crcError;
    case Decoded::unknownMethod:
      return Outcome::unknownMethod;
    case Decoded::writeError:
    case Decoded::damaged:
      break;
  }
  return Outcome::writeError;
}

Event eventFor(EventKind kind, std::size_t member, std::uint64_t value = 0) {
  return Event{kind, static_cast<std::uint16_t>(member), value};
}

// True when the archive reads to its end, or to the last member asked for, without damage.
bool decodeRequested(const DecodeJob& job, const ArchiveBytes& bytes, std::vector<bool>& pending,
                     const std::function<void(const Event&)>& emit) {
  auto stillPending = static_cast<std::size_t>(std::count(pending.begin(), pending.end(), true));
  StreamPosition position{&bytes};
  std::unique_ptr<LHAInputStream, decltype(&lha_input_stream_free)> stream(
      lha_input_stream_new(&kArchiveStream, &position), lha_input_stream_free);
  std::unique_ptr<LHAReader, decltype(&lha_reader_free)> reader(
      stream ? lha_reader_new(stream.get()) : nullptr, lha_reader_free);
  if (reader == nullptr) return false;

  std::int64_t nextHeader = -1;  // where the header after the last member starts; -1: none yet
  std::uint64_t reportedAt = 0;
  std::uint64_t headersSinceReport = 0;
  while (stillPending > 0) {
    LHAFileHeader* header = lha_reader_next_file(reader.get());
    if (header == nullptr) return endsCleanly(bytes, nextHeader);
    const std::uint64_t dataStart = position.at;
    if (++headersSinceReport >= kProgressStepHeaders ||
        dataStart - reportedAt >= kProgressStepBytes) {
      emit(eventFor(EventKind::progress, 0, dataStart));
      reportedAt = dataStart;
      headersSinceReport = 0;
    }
    if (!headerEndsAt(bytes, *header, dataStart)) return false;
    nextHeader = static_cast<std::int64_t>(dataStart + header->compressed_length);
    if (!isRootFile(*header)) continue;

    for (std::size_t i = 0; i < job.askedNames.size(); ++i) {
      if (!pending[i] || !equalsIgnoringCase(job.askedNames[i], header->filename)) {
        continue;
      }
      pending[i] = false;
      --stillPending;
      if (header->length > protocol::kMaxMemberBytes) {
        emit(eventFor(EventKind::tooLarge, i));
        continue;
      }
      emit(eventFor(EventKind::decoding, i, header->length));
      const Decoded decoded = decodeMember(bytes, dataStart, *header, job.outputFds[i]);
      if (decoded == Decoded::damaged) return false;
      emit(eventFor(EventKind::storedTime, i, header->timestamp));
      emit(eventFor(EventKind::result, i, static_cast<std::uint64_t>(outcomeOf(decoded))));
    }
  }
  return true;
}

}  // namespace

void decodeMembers(const DecodeJob& job, const std::function<void(const Event&)>& emit) {
  const ArchiveBytes bytes(job.archiveFd, job.archiveSize);
  std::vector<bool> pending(job.askedNames.size(), true);
  if (decodeRequested(job, bytes, pending, emit)) {
    for (std::size_t i = 0; i < pending.size(); ++i) {
      if (pending[i]) emit(eventFor(EventKind::notInArchive, i));
    }
  } else {
    emit(eventFor(EventKind::damaged, 0));
  }
  emit(eventFor(EventKind::done, 0));
}

}  // namespace dos::archiver::helper

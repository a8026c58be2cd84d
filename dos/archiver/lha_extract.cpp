// The built-in LZH archiver. The parent checks the request, creates one temporary file per
// member and forks; the child reads the archive with liblhasa, decodes each member into its
// temporary file and renames it over the target only when length and CRC match. The child only
// computes, writes its temporary files and sends its printed lines through a pipe, so a hostile
// archive that crashes the decoder ends the child alone. A child that ends normally has removed
// the temporary files it did not rename into place; after any other end the parent removes what
// is left.

#include "dos/archiver/lha_extract.hpp"

#include <fcntl.h>
#include <lhasa.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <string_view>

#include "dos/command/dos_names.hpp"
#include "dos/command/host_calls.hpp"
#include "dos/command/messages.hpp"

namespace dos::archiver {
namespace {

constexpr size_t kChunkBytes = 64 * 1024;

using command::addLine;
using command::retryOnInterrupt;
using command::writeAll;

// Reads up to size bytes at offset; fewer only at the end of the file or on a read error.
size_t readAt(int fd, void* data, size_t size, off_t offset) {
  auto* bytes = static_cast<char*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t got = retryOnInterrupt(
        [&] { return ::pread(fd, bytes + done, size - done, offset + static_cast<off_t>(done)); });
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

// A name that stays in the current directory, by the interpreter's rule, and names a file.
bool isPlainFileName(std::string_view name) {
  return !name.empty() && name.find('\0') == std::string_view::npos && !command::holdsPath(name);
}

// The lines the archiver prints, given without their line end.
std::string memberLine(const std::string& asked, const std::string& archiveName,
                       std::string_view result) {
  return "Extracting " + asked + " from " + archiveName + " ... " + std::string(result);
}

std::string archiveLine(const std::string& archiveName, std::string_view problem) {
  return archiveName + ": " + std::string(problem);
}

struct Request {
  const MemberRequest* member = nullptr;
  std::string tempName;  // empty when no temporary file could be made
  int tempFd = -1;
  bool pending = true;   // not yet met in the archive
  bool inPlace = false;  // renamed to its target (in the child)
};

// ---- The child: reading the archive ----

class Printer {
 public:
  explicit Printer(int fd) : fd_(fd) {}
  // Each line goes out at once, so what was printed survives a crash later on.
  void line(const std::string& text) const {
    std::string printed;
    addLine(printed, text);
    writeAll(fd_, printed);
  }

 private:
  int fd_;
};

// The reader's stream is the archive's file position; member data is read with pread beside it.
int readStream(void* handle, void* buf, size_t size) {
  const int fd = *static_cast<int*>(handle);
  const ssize_t got = retryOnInterrupt(
      [&] { return ::read(fd, buf, std::min(size, static_cast<size_t>(INT_MAX))); });
  return got < 0 ? -1 : static_cast<int>(got);
}

int skipStream(void* handle, size_t size) {
  return ::lseek(*static_cast<int*>(handle), static_cast<off_t>(size), SEEK_CUR) != -1;
}

const LHAInputStreamType kArchiveStream = {readStream, skipStream, nullptr};

struct MemberData {
  int fd;
  off_t offset;
  size_t remaining;
  bool cutShort = false;  // the archive ended before the member's compressed data did
};

size_t readMemberData(void* buf, size_t size, void* handle) {
  auto& data = *static_cast<MemberData*>(handle);
  const size_t wanted = std::min(size, data.remaining);
  const size_t got = readAt(data.fd, buf, wanted, data.offset);
  if (got < wanted) {
    data.cutShort = true;
    data.remaining = 0;
  } else {
    data.remaining -= got;
  }
  data.offset += static_cast<off_t>(got);
  return got;
}

// Once a header is read the reader holds nothing read ahead, so the member's data starts at the
// file position. Checked against the header's first bytes as the library keeps them (method,
// sizes, time stamp, level; it zeroes a header CRC further on), so that no library change can
// make the decoder start at a wrong place.
bool headerEndsAt(int fd, const LHAFileHeader& header, off_t dataStart) {
  constexpr size_t kFixedStartBytes = 21;
  const size_t compared = std::min(header.raw_data_len, kFixedStartBytes);
  char stored[kFixedStartBytes];
  return dataStart >= 0 && static_cast<size_t>(dataStart) >= header.raw_data_len &&
         readAt(fd, stored, compared, dataStart - static_cast<off_t>(header.raw_data_len)) ==
             compared &&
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
bool endsCleanly(int fd, off_t archiveSize, off_t nextHeader) {
  if (nextHeader < 0 || nextHeader > archiveSize) return false;
  if (nextHeader == archiveSize) return true;
  char marker = 1;
  return readAt(fd, &marker, 1, nextHeader) == 1 && marker == 0;
}

enum class Outcome { kOk, kCrcError, kUnknownMethod, kWriteError, kDamaged };

Outcome extractMember(int archiveFd, off_t dataStart, LHAFileHeader& header,
                      const Request& request) {
  LHADecoderType* type = lha_decoder_for_name(header.compress_method);
  if (type == nullptr) return Outcome::kUnknownMethod;
  MemberData data{archiveFd, dataStart, header.compressed_length};
  std::unique_ptr<LHADecoder, decltype(&lha_decoder_free)> decoder(
      lha_decoder_new(type, readMemberData, &data, header.length), lha_decoder_free);
  if (decoder == nullptr) return Outcome::kDamaged;

  // Only the child uses it, so its pages are not there to be copied when the parent forks.
  static uint8_t chunk[kChunkBytes];
  size_t got;
  while ((got = lha_decoder_read(decoder.get(), chunk, kChunkBytes)) > 0) {
    if (writeAll(request.tempFd, std::string_view(reinterpret_cast<char*>(chunk), got)) != 0) {
      return Outcome::kWriteError;
    }
  }
  const bool intact = lha_decoder_get_length(decoder.get()) == header.length &&
                      lha_decoder_get_crc(decoder.get()) == header.crc;
  if (!intact) return data.cutShort ? Outcome::kDamaged : Outcome::kCrcError;
  if (::close(request.tempFd) != 0) return Outcome::kWriteError;
  // rename replaces whatever has the target name, a symbolic link included, and never writes
  // through it.
  if (::rename(request.tempName.c_str(), request.member->targetName.c_str()) != 0) {
    return Outcome::kWriteError;
  }
  return Outcome::kOk;
}

std::string_view resultText(Outcome outcome) {
  switch (outcome) {
    case Outcome::kOk:
      return "OK";
    case Outcome::kCrcError:
      return "CRC error";
    case Outcome::kUnknownMethod:
      return "unknown compression method";
    case Outcome::kWriteError:
    case Outcome::kDamaged:  // printed as a line of the archive's instead
      break;
  }
  return "write error";
}

void extractRequested(int archiveFd, off_t archiveSize, const std::string& archiveName,
                      std::vector<Request>& requests, const Printer& print) {
  auto pending = static_cast<size_t>(
      std::count_if(requests.begin(), requests.end(), [](const Request& r) { return r.pending; }));
  int streamFd = archiveFd;
  std::unique_ptr<LHAInputStream, decltype(&lha_input_stream_free)> stream(
      lha_input_stream_new(&kArchiveStream, &streamFd), lha_input_stream_free);
  std::unique_ptr<LHAReader, decltype(&lha_reader_free)> reader(
      stream ? lha_reader_new(stream.get()) : nullptr, lha_reader_free);
  if (reader == nullptr) {
    print.line(archiveLine(archiveName, "damaged archive"));
    return;
  }

  bool damaged = false;
  off_t nextHeader = -1;  // where the header after the last member starts; -1: none read yet
  while (pending > 0 && !damaged) {
    LHAFileHeader* header = lha_reader_next_file(reader.get());
    if (header == nullptr) {
      damaged = !endsCleanly(archiveFd, archiveSize, nextHeader);
      break;
    }
    const off_t dataStart = ::lseek(archiveFd, 0, SEEK_CUR);
    if (!headerEndsAt(archiveFd, *header, dataStart)) {
      damaged = true;
      break;
    }
    nextHeader = dataStart + static_cast<off_t>(header->compressed_length);
    if (!isRootFile(*header)) continue;

    for (Request& request : requests) {
      if (!request.pending ||
          !command::equalsIgnoringCase(request.member->asked, header->filename)) {
        continue;
      }
      request.pending = false;
      --pending;
      const Outcome outcome = extractMember(archiveFd, dataStart, *header, request);
      request.inPlace = outcome == Outcome::kOk;
      if (outcome == Outcome::kDamaged) {
        damaged = true;
        break;
      }
      print.line(memberLine(request.member->asked, archiveName, resultText(outcome)));
    }
  }

  if (damaged) {
    print.line(archiveLine(archiveName, "damaged archive"));
    return;
  }
  for (const Request& request : requests) {
    if (request.pending)
      print.line(archiveLine(archiveName, request.member->asked + " not in archive"));
  }
}

// The child shares the program's terminal: it must not write to it (a runtime's crash report
// included) nor run a handler of the terminal host on a signal. Signals stay blocked from before
// the fork until the handlers are reset. Real-time signals stay blocked for good: only an
// explicit kill could send one to this short-lived child, and so thirty handlers need no reset.
struct ChildSignals {
  sigset_t mask;  // the parent's, with every real-time signal added
  int firstRealTime;
};

ChildSignals childSignals(const sigset_t& parentMask) {
  ChildSignals signals{parentMask, SIGRTMIN};
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
    ::sigaddset(&signals.mask, signalNumber);
  }
  return signals;
}

void leaveTerminalAlone(const ChildSignals& signals) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  for (int signalNumber = 1; signalNumber < signals.firstRealTime; ++signalNumber) {
    struct sigaction previous {};
    if (::sigaction(signalNumber, &byDefault, &previous) == 0 && previous.sa_handler == SIG_IGN) {
      ::sigaction(signalNumber, &previous, nullptr);  // an ignored signal stays ignored
    }
  }
  const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  for (int fd = 0; fd <= 2; ++fd) {
    if (nothing >= 0 && ::isatty(fd)) ::dup2(nothing, fd);
  }
  ::sigprocmask(SIG_SETMASK, &signals.mask, nullptr);
}

[[noreturn]] void runChild(const ChildSignals& signals, int archiveFd, off_t archiveSize,
                           const std::string& archiveName, std::vector<Request>& requests,
                           int outputFd) {
  try {
    leaveTerminalAlone(signals);
    extractRequested(archiveFd, archiveSize, archiveName, requests, Printer(outputFd));
  } catch (...) {
    ::_exit(1);
  }
  for (const Request& request : requests) {
    if (request.tempFd >= 0 && !request.inPlace) ::unlink(request.tempName.c_str());
  }
  ::_exit(0);
}

// ---- The parent ----

// A temporary file of our own in the current directory: a new name, never a link followed.
bool createTempFile(Request& request) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name =
        ".member-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
    const int fd = retryOnInterrupt([&] {
      return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                    0666);
    });
    if (fd >= 0) {
      request.tempName = std::move(name);
      request.tempFd = fd;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// Runs the child and adds what it printed; a child that did not end normally reports a damaged
// archive. True when the child ended normally.
bool runExtraction(int archiveFd, off_t archiveSize, const std::string& archiveName,
                   std::vector<Request>& requests, std::string& printed) {
  const std::string cannotStart = archiveLine(archiveName, "cannot start extraction");
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    addLine(printed, cannotStart);
    return false;
  }
  sigset_t all, previousMask;
  ::sigfillset(&all);
  ::sigprocmask(SIG_SETMASK, &all, &previousMask);
  const ChildSignals signals = childSignals(previousMask);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    runChild(signals, archiveFd, archiveSize, archiveName, requests, pipeFds[1]);
  }
  ::sigprocmask(SIG_SETMASK, &previousMask, nullptr);
  ::close(pipeFds[1]);
  if (child < 0) {
    ::close(pipeFds[0]);
    addLine(printed, cannotStart);
    return false;
  }

  char buffer[4096];
  ssize_t got;
  while ((got = retryOnInterrupt([&] { return ::read(pipeFds[0], buffer, sizeof buffer); })) > 0) {
    printed.append(buffer, static_cast<size_t>(got));
  }
  ::close(pipeFds[0]);

  int status = 0;
  const bool endedNormally =
      retryOnInterrupt([&] { return ::waitpid(child, &status, 0); }) == child &&
      WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!endedNormally) addLine(printed, archiveLine(archiveName, "damaged archive"));
  return endedNormally;
}

}  // namespace

std::string extractMembers(const std::string& archiveFileName,
                           const std::vector<MemberRequest>& members) {
  std::string printed;
  // O_NONBLOCK keeps a FIFO of that name from blocking the open; nothing but a file is read.
  const int archiveFd = retryOnInterrupt([&] {
    return ::open(archiveFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  });
  if (archiveFd < 0 && errno != ENOENT && errno != ENOTDIR) {
    addLine(printed, archiveLine(archiveFileName, "archive cannot be read"));
    return printed;
  }
  struct stat archiveStat {};
  if (archiveFd < 0 || ::fstat(archiveFd, &archiveStat) != 0 || !S_ISREG(archiveStat.st_mode)) {
    if (archiveFd >= 0) ::close(archiveFd);
    addLine(printed, archiveLine(archiveFileName, "archive not found"));
    return printed;
  }

  std::vector<Request> requests;
  requests.reserve(members.size());
  for (const MemberRequest& member : members) {
    Request request;
    request.member = &member;
    std::string_view refused;
    if (!isPlainFileName(member.targetName)) {
      refused = "invalid target name";
    } else if (!createTempFile(request)) {
      refused = resultText(Outcome::kWriteError);
    }
    if (!refused.empty()) {
      addLine(printed, memberLine(member.asked, archiveFileName, refused));
      request.pending = false;
    }
    requests.push_back(std::move(request));
  }

  // Only a pending request has a temporary file.
  bool childCleanedUp = false;
  if (std::any_of(requests.begin(), requests.end(), [](const Request& r) { return r.pending; })) {
    childCleanedUp =
        runExtraction(archiveFd, archiveStat.st_size, archiveFileName, requests, printed);
  }

  ::close(archiveFd);
  for (const Request& request : requests) {
    if (request.tempFd < 0) continue;
    ::close(request.tempFd);
    if (!childCleanedUp) ::unlink(request.tempName.c_str());
  }
  return printed;
}

}  // namespace dos::archiver

// The helper's confinement itself: a child process enters the real sandbox and then tries one
// thing. What the filter refuses must end the child with SIGSYS; what decoding needs (the
// allocator's calls, the decoder on real archives) must still work.

#include "dos/archiver/helper/sandbox.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "dos/archiver/helper/member_decoder.hpp"
#include "dos/archiver/helper_protocol.hpp"
#include "tests/support/scratch_directory.hpp"
#include "tests/support/test_data.hpp"

namespace {

using dos::archiver::helper::kSanitizedBuild;
using dos::archiver::protocol::kArchiveFd;
using dos::archiver::protocol::kFirstOutputFd;

constexpr int kSandboxRefused = 100;
constexpr std::size_t kPage = 4096;

// Runs `body` in a child that has entered the sandbox; the child's wait status. The child ends
// with the body's result, so a call the filter let through shows as an ordinary exit.
int statusInSandbox(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (!dos::archiver::helper::enterSandbox()) ::_exit(kSandboxRefused);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

void* anonymousPages(std::size_t bytes) {
  return ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
}

struct RefusedCase {
  std::string name;
  std::function<void()> attempt;
  bool allowedToSanitizers;  // the sanitizers' allocator needs it in test builds
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
  *out << c.name;
}

class Refused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, EndsTheHelperWithSigsys) {
  const RefusedCase& c = GetParam();
  if (kSanitizedBuild && c.allowedToSanitizers) GTEST_SKIP() << "allowed in sanitized builds";
  const int status = statusInSandbox([&] {
    c.attempt();
    return 0;
  });
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS)
      << "wait status " << status << ": the call was let through";
}

INSTANTIATE_TEST_SUITE_P(
    Calls, Refused,
    ::testing::Values(
        RefusedCase{"ExecutableMapping",
                    [] {
                      ::mmap(nullptr, kPage, PROT_READ | PROT_WRITE | PROT_EXEC,
                             MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                    },
                    false},
        RefusedCase{"ExecutableProtection",
                    [] { ::mprotect(anonymousPages(kPage), kPage, PROT_READ | PROT_EXEC); }, false},
        RefusedCase{"FixedMapping",
                    [] {
                      ::mmap(anonymousPages(kPage), kPage, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
                    },
                    true},
        RefusedCase{"FixedMappingWithoutReplacing",
                    [] {
                      auto* hint = static_cast<char*>(anonymousPages(2 * kPage));
                      ::munmap(hint + kPage, kPage);
                      ::mmap(hint + kPage, kPage, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
                    },
                    true},
        RefusedCase{"RemapToAChosenAddress",
                    [] {
                      void* from = anonymousPages(kPage);
                      void* to = anonymousPages(kPage);
                      ::mremap(from, kPage, kPage, MREMAP_MAYMOVE | MREMAP_FIXED, to);
                    },
                    true},
        RefusedCase{"Advice", [] { ::madvise(anonymousPages(kPage), kPage, MADV_DONTNEED); }, true},
        RefusedCase{"FileMapping",
                    [] { ::mmap(nullptr, kPage, PROT_READ, MAP_PRIVATE, kArchiveFd, 0); }, false}),
    [](const auto& info) { return info.param.name; });

TEST(Allowed, TheAllocatorGrowsMovesAndFreesItsMemory) {
  const int status = statusInSandbox([] {
    std::vector<void*> small;
    for (int i = 0; i < 10'000; ++i) small.push_back(std::malloc(100));  // the heap grows
    void* large = std::malloc(1 << 20);                                  // a mapping of its own
    std::memset(large, 1, 1 << 20);
    large = std::realloc(large, 16 << 20);  // moved by remapping
    if (large == nullptr) return 1;
    std::free(large);
    for (void* block : small) std::free(block);
    return 0;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
}

class DecoderInSandbox : public test_support::ScratchDirectoryTest,
                         public ::testing::WithParamInterface<std::string> {};

// The archive in the archive's slot, the output in the first output's slot, as the helper gets
// them; every event reported must be what a good extraction gives.
TEST_P(DecoderInSandbox, ExtractsTheMemberWhole) {
  const std::string fixture = GetParam();
  const int archive = ::open(test_support::lzhFixture(fixture + ".lzh").c_str(), O_RDONLY);
  const int output = ::open("FILE_ID.DIZ", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(archive, 0);
  ASSERT_GE(output, 0);
  struct stat archiveStatus {};
  ASSERT_EQ(::fstat(archive, &archiveStatus), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int highArchive = ::fcntl(archive, F_DUPFD, 64);
    const int highOutput = ::fcntl(output, F_DUPFD, 64);
    if (::dup2(highArchive, kArchiveFd) != kArchiveFd ||
        ::dup2(highOutput, kFirstOutputFd) != kFirstOutputFd) {
      ::_exit(2);
    }
    ::close_range(kFirstOutputFd + 1, ~0U, 0);
    if (!dos::archiver::helper::enterSandbox()) ::_exit(kSandboxRefused);
    namespace protocol = dos::archiver::protocol;
    bool whole = false;
    bool done = false;
    const dos::archiver::helper::DecodeJob job{kArchiveFd,
                                               static_cast<std::uint64_t>(archiveStatus.st_size),
                                               {"FILE_ID.DIZ"},
                                               {kFirstOutputFd}};
    dos::archiver::helper::decodeMembers(job, [&](const protocol::Event& event) {
      if (event.kind == protocol::EventKind::result) {
        whole = event.value == static_cast<std::uint64_t>(protocol::Outcome::ok);
      }
      done = done || event.kind == protocol::EventKind::done;
    });
    ::_exit(whole && done ? 0 : 1);
  }
  int decoded = 0;
  ::waitpid(pid, &decoded, 0);
  ::close(archive);
  ::close(output);
  EXPECT_TRUE(WIFEXITED(decoded) && WEXITSTATUS(decoded) == 0) << "wait status " << decoded;
  const int lines = fixture == "big" ? 8192 : 8;
  EXPECT_EQ(test_support::readFile("FILE_ID.DIZ"), test_support::lzhDescription(fixture, lines));
}

// Small archives are read whole, a large one where needed.
INSTANTIATE_TEST_SUITE_P(Fixtures, DecoderInSandbox,
                         ::testing::Values("lh5-l2", "lh7-l0", "lh6-l1", "big"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace

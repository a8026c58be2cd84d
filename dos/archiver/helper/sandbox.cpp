#include "dos/archiver/helper/sandbox.hpp"

#include <fcntl.h>
#include <seccomp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <time.h>

#include <memory>

#include "dos/archiver/helper_protocol.hpp"

namespace dos::archiver::helper {
namespace {

// Decoding needs a few megabytes; the bound leaves room for the program and its libraries.
constexpr rlim_t kAddressSpaceBytes = 512ull * 1024 * 1024;
// One byte past the member bound: no output can grow past it, and one that reaches it is seen
// by the archiver as over the bound.
constexpr rlim_t kFileSizeBytes = protocol::kMaxMemberBytes + 1;

bool limit(int resource, rlim_t value) {
  const rlimit bound{value, value};
  return ::setrlimit(resource, &bound) == 0;
}

// Lowers the limit to `value`, keeping a lower one the helper was started with.
bool lowerLimit(int resource, rlim_t value) {
  rlimit current{};
  if (::getrlimit(resource, &current) != 0) return false;
  const auto lower = [](rlim_t given, rlim_t wanted) {
    return given == RLIM_INFINITY || given > wanted ? wanted : given;
  };
  const rlimit bound{lower(current.rlim_cur, value), lower(current.rlim_max, value)};
  return ::setrlimit(resource, &bound) == 0;
}

using Filter = std::unique_ptr<void, decltype(&seccomp_release)>;

bool allow(const Filter& filter, int call) {
  return seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, call, 0) == 0;
}

// Allowed when argument `argument` masked with `mask` equals `value`.
bool allowWhen(const Filter& filter, int call, unsigned argument, scmp_datum_t mask,
               scmp_datum_t value) {
  const scmp_arg_cmp compare{argument, SCMP_CMP_MASKED_EQ, mask, value};
  return seccomp_rule_add_array(filter.get(), SCMP_ACT_ALLOW, call, 1, &compare) == 0;
}

bool allowOnFd(const Filter& filter, int call, int fd) {
  return allowWhen(filter, call, 0, ~scmp_datum_t{0}, static_cast<scmp_datum_t>(fd));
}

// The memory calls the C library's allocator makes in this single-threaded program, found by
// tracing the helper at work: brk, anonymous read-write mmap and munmap, and mremap to move a
// large block that realloc grows. Nothing may be mapped executable, placed at a chosen address
// (over the program's own code, say) or given advice; mprotect is not allowed at all.
bool allowMemoryCalls(const Filter& filter) {
  const scmp_arg_cmp plainMap[] = {
      {2, SCMP_CMP_MASKED_EQ, PROT_EXEC, 0},
      {3, SCMP_CMP_MASKED_EQ, MAP_ANONYMOUS | MAP_FIXED | MAP_FIXED_NOREPLACE, MAP_ANONYMOUS},
  };
  return allow(filter, SCMP_SYS(brk)) && allow(filter, SCMP_SYS(munmap)) &&
         seccomp_rule_add_array(filter.get(), SCMP_ACT_ALLOW, SCMP_SYS(mmap), 2, plainMap) == 0 &&
         allowWhen(filter, SCMP_SYS(mremap), 3, ~scmp_datum_t{0}, MREMAP_MAYMOVE);
}

// The sanitizers' own bookkeeping and reports, in test builds only: their allocator maps at
// addresses of its choosing and gives advice, but no file and nothing executable is mapped.
bool allowSanitizerCalls(const Filter& filter) {
  const scmp_arg_cmp notExecutable{2, SCMP_CMP_MASKED_EQ, PROT_EXEC, 0};
  const scmp_arg_cmp anonymousMap[] = {notExecutable,
                                       {3, SCMP_CMP_MASKED_EQ, MAP_ANONYMOUS, MAP_ANONYMOUS}};
  bool ok =
      seccomp_rule_add_array(filter.get(), SCMP_ACT_ALLOW, SCMP_SYS(mmap), 2, anonymousMap) == 0 &&
      seccomp_rule_add_array(filter.get(), SCMP_ACT_ALLOW, SCMP_SYS(mprotect), 1, &notExecutable) ==
          0;
  for (const int call :
       {SCMP_SYS(write), SCMP_SYS(rt_sigaction), SCMP_SYS(rt_sigprocmask), SCMP_SYS(sigaltstack),
        SCMP_SYS(getpid), SCMP_SYS(gettid), SCMP_SYS(sched_yield), SCMP_SYS(futex), SCMP_SYS(prctl),
        SCMP_SYS(getrlimit), SCMP_SYS(madvise), SCMP_SYS(mremap)}) {
    ok = ok && allow(filter, call);
  }
  return ok;
}

bool installFilter() {
  Filter filter(seccomp_init(SCMP_ACT_KILL_PROCESS), seccomp_release);
  if (!filter) return false;
  using namespace protocol;
  bool ok = allowOnFd(filter, SCMP_SYS(recvmsg), kSocketFd) &&
            allowOnFd(filter, SCMP_SYS(sendto), kSocketFd) &&
            allowOnFd(filter, SCMP_SYS(pread64), kArchiveFd) && allow(filter, SCMP_SYS(close)) &&
            allowOnFd(filter, SCMP_SYS(close_range), kArchiveFd) &&
            allow(filter, SCMP_SYS(exit_group)) && allow(filter, SCMP_SYS(exit)) &&
            allowMemoryCalls(filter);
  for (std::size_t i = 0; ok && i < kMaxMembers; ++i) {
    ok = allowOnFd(filter, SCMP_SYS(write), kFirstOutputFd + static_cast<int>(i));
  }
  if (ok && kSanitizedBuild) ok = allowSanitizerCalls(filter);
  return ok && seccomp_load(filter.get()) == 0;
}

}  // namespace

bool enterSandbox() {
  // The decoder converts the local times of old headers as the user's zone has them (the TZ the
  // program passed on, else the system's). The zone is read here, once: a TZ that names its
  // zone, unchanged from now on, is never looked at again, where an unset one would be checked
  // for changes at each conversion.
  if (::getenv("TZ") == nullptr) ::setenv("TZ", ":/etc/localtime", 1);
  ::tzset();
  // A file-size limit makes a write fail, like a full disk, instead of ending the helper.
  ::signal(SIGXFSZ, SIG_IGN);
  if (!limit(RLIMIT_CORE, 0) || !lowerLimit(RLIMIT_FSIZE, kFileSizeBytes)) return false;
  if (!kSanitizedBuild && !limit(RLIMIT_AS, kAddressSpaceBytes)) return false;
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  return installFilter();
}

}  // namespace dos::archiver::helper

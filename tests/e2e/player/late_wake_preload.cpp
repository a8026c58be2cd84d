// Preloaded into the player by the sound test, to play a busy machine: every timed wait of less
// than 2 ms (the click's delay) that ends by its time-out comes back 6 ms late.

// The C library's checked inline ppoll would stand in the place of this one.
#undef _FORTIFY_SOURCE

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <time.h>

extern "C" int ppoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout,
                     const sigset_t* mask) {
  using Ppoll = int (*)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*);
  static const auto next = reinterpret_cast<Ppoll>(dlsym(RTLD_NEXT, "ppoll"));
  const int ready = next(fds, count, timeout, mask);
  if (ready == 0 && timeout != nullptr && timeout->tv_sec == 0 && timeout->tv_nsec < 2'000'000) {
    const timespec late{0, 6'000'000};
    nanosleep(&late, nullptr);
  }
  return ready;
}

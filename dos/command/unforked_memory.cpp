#include "dos/command/unforked_memory.hpp"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace dos::command {
namespace {

// Whole pages straight from the system, each run of them marked to stay out of forks.
class UnforkedPages final : public std::pmr::memory_resource {
 private:
  static std::size_t roundedUp(std::size_t bytes) {
    const auto pageBytes = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (bytes + pageBytes - 1) / pageBytes * pageBytes;
  }

  void* do_allocate(std::size_t bytes,
                    std::size_t /*alignment: a page is aligned enough*/) override {
    const std::size_t length = roundedUp(bytes);
    void* pages =
        ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    ::madvise(pages, length, MADV_DONTFORK);  // if refused, forks merely cost more
    return pages;
  }

  void do_deallocate(void* pages, std::size_t bytes, std::size_t) override {
    ::munmap(pages, roundedUp(bytes));
  }

  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }
};

}  // namespace

void releaseFreedHeapPages() {
  ::malloc_trim(0);
}

std::pmr::memory_resource* makeUnforkedMemory() {
  auto* pages = new UnforkedPages;
  return new std::pmr::unsynchronized_pool_resource(pages);
}

}  // namespace dos::command

// Large-page hints on POSIX systems: madvise where it knows MADV_HUGEPAGE.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "memory_hint.h"

namespace quorvane::xml {

void adviseLargePages(void* p, std::size_t size) {
#ifdef MADV_HUGEPAGE
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t first = (begin + page - 1) / page * page;
  const std::uintptr_t last = (begin + size) / page * page;
  if (last <= first || last - first < kLargePageSize) return;
  ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);  // a refusal changes nothing
#else
  (void)p;
  (void)size;
#endif
}

}  // namespace quorvane::xml

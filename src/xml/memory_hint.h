#pragma once
// Hints to the system about large blocks of memory that a document fills.
// Platform parts in memory_hint_posix.cpp/_win.cpp.
#include <cstddef>

namespace quorvane::xml {

// The system may back the whole pages inside [p, p + size) with large pages,
// so that filling the block takes a few page faults instead of one per small
// page. Only a hint: does nothing where the system has no such request.
void adviseLargePages(void* p, std::size_t size);

// The size of a large page the hint aims at; blocks worth the hint start at
// such a boundary and hold at least one.
constexpr std::size_t kLargePageSize = std::size_t{2} << 20;

}  // namespace quorvane::xml

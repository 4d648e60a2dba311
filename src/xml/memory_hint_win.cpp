// Large-page hints on Windows: large pages there need a privilege and memory
// reserved up front, so ordinary blocks get no hint.
#include "memory_hint.h"

namespace quorvane::xml {

void adviseLargePages(void*, std::size_t) {}

}  // namespace quorvane::xml

// The arena hands out blocks from chunks that grow, and large blocks from
// chunks of their own: blocks of every size and alignment across many chunks
// must keep their bytes and alignment and never overlap.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "xml/xml_internal.h"

namespace quorvane::xml {
namespace {

struct Block {
  unsigned char* p;
  std::size_t size;
  unsigned char fill;
};

TEST(Arena, BlocksAcrossGrowingChunksKeepTheirBytes) {
  Arena arena;
  std::vector<Block> blocks;
  std::size_t total = 0;
  const std::size_t sizes[] = {1, 7, 12, 64, 100, 4096, 70 * 1024, 3, 1 << 20};
  const std::size_t aligns[] = {1, 2, 4, 8, 16, alignof(std::max_align_t)};
  for (std::size_t i = 0; total < (std::size_t{40} << 20); ++i) {
    const std::size_t size = sizes[i % std::size(sizes)];
    const std::size_t align = aligns[i % std::size(aligns)];
    auto* p = static_cast<unsigned char*>(arena.allocate(size, align));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % align, 0u) << size << " " << align;
    const auto fill = static_cast<unsigned char>(i * 37 + 1);
    std::memset(p, fill, size);
    blocks.push_back({p, size, fill});
    total += size;
  }
  for (const Block& b : blocks) {
    for (std::size_t k = 0; k < b.size; ++k) {
      if (b.p[k] != b.fill) {
        ADD_FAILURE() << "block of " << b.size << " bytes changed at " << k;
        return;
      }
    }
  }
  // After a reset the arena starts over and works as before.
  arena.reset();
  std::string_view copied = arena.copy("Platform");
  EXPECT_EQ(copied, "Platform");
}

}  // namespace
}  // namespace quorvane::xml

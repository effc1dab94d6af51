#include "base/memory/freed_memory.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/address_sanitizer.hpp"

namespace velk::memory {
namespace {

// The process's resident memory now, in kilobytes.
std::size_t resident_kilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6));
  }
  return 0;
}

// A thread's heap that held 64 MB and freed all but one block in 64: the
// allocator keeps the free pages between the blocks still held, until asked.
TEST(ReleaseFreedMemory, HandsTheFreePagesInsideAThreadsHeapBack) {
#if defined(VELK_ADDRESS_SANITIZER) || !defined(__GLIBC__)
  GTEST_SKIP() << "only glibc's own allocator is asked to hand pages back";
#endif
  constexpr std::size_t kBlocks = 16384;
  constexpr std::size_t kBlockBytes = 4000;
  constexpr std::size_t kHeldEvery = 64;
  std::size_t before = 0;
  std::size_t after = 0;
  std::thread([&] {
    std::vector<std::unique_ptr<char[]>> blocks(kBlocks);
    for (auto& block : blocks) {
      block = std::make_unique<char[]>(kBlockBytes);
      std::memset(block.get(), 1, kBlockBytes);
    }
    for (std::size_t i = 0; i < kBlocks; ++i) {
      if (i % kHeldEvery != kHeldEvery - 1) blocks[i].reset();
    }
    before = resident_kilobytes();
    release_freed_memory();
    after = resident_kilobytes();
  }).join();
  // About 63 MB were freed inside the heap; at least half of it goes back.
  EXPECT_LT(after + 32 * 1024, before) << before << " kB before, " << after << " kB after";
}

}  // namespace
}  // namespace velk::memory

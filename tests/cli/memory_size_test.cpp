#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "cli/local_server/memory_size.hpp"

namespace velk::cli {
namespace {

struct MeminfoCase {
  std::string_view meminfo;
  std::optional<std::string> bytes;
};

TEST(MemorySize, ReadsTheTotalLineInKilobytes) {
  const MeminfoCase cases[] = {
      {"MemTotal:       16316412 kB\nMemFree:         1000 kB\n", "16708005888"},
      {"MemFree:         1000 kB\nMemTotal: 4 kB", "4096"},
      {"MemTotal:\t2 kB\n", "2048"},
      {"MemFree:         1000 kB\n", std::nullopt},
      {"MemTotal:       0 kB\n", std::nullopt},
      {"MemTotal:       12 MB\n", std::nullopt},
      {"MemTotal:       -12 kB\n", std::nullopt},
      {"MemTotal:       kB\n", std::nullopt},
      {"MemTotal:       18014398509481984 kB\n", std::nullopt},  // 2^54 kB is 2^64 bytes
      {"MemTotal:       18014398509481983 kB\n", "18446744073709550592"},
      {"", std::nullopt},
  };
  for (const MeminfoCase& one : cases) {
    EXPECT_EQ(memory_bytes_from_meminfo(one.meminfo), one.bytes) << one.meminfo;
  }
}

TEST(MemorySize, ThisMachineHasSome) {
  const std::optional<std::string> bytes = machine_memory_bytes();
  ASSERT_TRUE(bytes.has_value());
  EXPECT_GT(std::stoull(*bytes), 0U);
}

}  // namespace
}  // namespace velk::cli

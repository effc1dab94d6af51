#include "base/text/debug_duration.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace velk::text {
namespace {

using namespace std::chrono_literals;

TEST(DebugDuration, PicksTheLargestUnitAndDropsTrailingZeros) {
  struct Case {
    std::chrono::nanoseconds duration;
    const char* debug;
  };
  const Case cases[] = {
      {0ns, "0ns"},
      {1ns, "1ns"},
      {999ns, "999ns"},
      {1us, "1\xc2\xb5s"},
      {1500ns, "1.5\xc2\xb5s"},
      {1001ns, "1.001\xc2\xb5s"},
      {250ms, "250ms"},
      {1000001ns, "1.000001ms"},
      {1s, "1s"},
      {30s, "30s"},
      {1500ms, "1.5s"},
      {2000000001ns, "2.000000001s"},
      {3600s, "3600s"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(debug_duration(c.duration), c.debug);
  }
  EXPECT_THROW(debug_duration(-1ns), std::invalid_argument);
}

}  // namespace
}  // namespace velk::text

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "client/gateway_admin/gateway_value_codecs.hpp"
#include "support/read_outcome.hpp"

namespace velk::client {
namespace {

using velk::testing::outcome_of;
using velk::testing::Place;

std::string nonzero_count_outcome(const std::string& text) {
  std::uint64_t count = 0;
  const std::string outcome =
      outcome_of([&] { count = record::read_from_text<std::uint64_t, NonzeroCountCodec>(text); }, Place::Dropped);
  return outcome == velk::testing::kRead ? std::to_string(count) : outcome;
}

TEST(NonzeroCountTest, ReadsOneToTheLargestCountAndRefusesEverythingElseByItsKind) {
  const std::string floating = "invalid type: floating point ";
  const struct {
    std::string text;
    std::string outcome;
  } cases[] = {
      {"1", "1"},
      {" 18446744073709551615", "18446744073709551615"},
      {"0", "invalid value: integer `0`, expected a nonzero u64"},
      {"-1", "invalid value: integer `-1`, expected a nonzero u64"},
      {"-9223372036854775808", "invalid value: integer `-9223372036854775808`, expected a nonzero u64"},
      {"1.0", floating + "`1.0`, expected a nonzero u64"},
      {"1e3", floating + "`1000.0`, expected a nonzero u64"},
      {"-0", floating + "`-0.0`, expected a nonzero u64"},
      {"18446744073709551616", floating + "`1.8446744073709552e19`, expected a nonzero u64"},
      {"-9223372036854775809", floating + "`-9.223372036854776e18`, expected a nonzero u64"},
      {R"("7")", "invalid type: string \"7\", expected a nonzero u64"},
      {"true", "invalid type: boolean `true`, expected a nonzero u64"},
      {"null", "invalid type: null, expected a nonzero u64"},
      {"[1]", "invalid type: sequence, expected a nonzero u64"},
      {"", "EOF while parsing a value"},
      {"x", "expected value"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nonzero_count_outcome(c.text), c.outcome) << c.text;
  }
}

}  // namespace
}  // namespace velk::client

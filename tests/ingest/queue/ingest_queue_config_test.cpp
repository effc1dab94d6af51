#include "ingest/queue/ingest_queue_config.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "ingest/queue/queue_error.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::ingest {
namespace {

std::string refusal(const IngestQueueConfig& config) {
  try {
    validate_queue_config(config);
  } catch (const QueueError& error) {
    return error.what();
  }
  return "valid";
}

TEST(IngestQueueConfig, DefaultsAreValid) {
  const IngestQueueConfig config;
  EXPECT_EQ(config.client_byte_limit_bytes, 268435456u);
  EXPECT_EQ(config.linger_ms, 5u);
  EXPECT_EQ(config.max_in_flight, 1u);
  EXPECT_EQ(config.flush_timeout_ms, 30000u);
  EXPECT_EQ(config.max_message_bytes, 4194304u);
  EXPECT_EQ(refusal(config), "valid");
}

TEST(IngestQueueConfig, RefusesTheFirstRuleBroken) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    IngestQueueConfig config;
    std::string refusal;
  };
  const Case cases[] = {
      {{8388608, 5, 1, 30000, 4194304}, "valid"},
      {{8388607, 5, 1, 30000, 4194304},
       "queue configuration invalid: client_byte_limit_bytes: 8388607 is below 8388608: one max_message_bytes of "
       "rows plus one of sealing headroom"},
      {{8388608, 5, 0, 30000, 0}, "queue configuration invalid: max_message_bytes: must be positive"},
      {{8388608, 5, 0, 30000, 1}, "queue configuration invalid: max_in_flight: must be positive"},
      {{kMax, 5, 1, 30000, std::uint64_t{1} << 63}, "valid"},
      {{kMax - 1, 5, 1, 30000, std::uint64_t{1} << 63},
       "queue configuration invalid: client_byte_limit_bytes: 18446744073709551614 is below 18446744073709551615: "
       "one max_message_bytes of rows plus one of sealing headroom"},
      {{8388608, 0, 1, 0, 4194304}, "valid"},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal(c.config), c.refusal);
}

TEST(IngestQueueConfig, AnInvalidConfigurationIsTheClientsConfigError) {
  try {
    validate_queue_config({1, 5, 1, 30000, 4});
    FAIL() << "refused";
  } catch (const QueueError& error) {
    const spec::VelkError velk = error.to_velk_error();
    EXPECT_EQ(spec::error_code_str(velk), "VELK_CLIENT_400_CONFIG_INVALID");
    EXPECT_EQ(velk.message(), error.what());
    EXPECT_EQ(velk.details(),
              Json({{"field", "client_byte_limit_bytes"},
                    {"reason", "1 is below 8: one max_message_bytes of rows plus one of sealing headroom"}}));
  }
}

}  // namespace
}  // namespace velk::ingest

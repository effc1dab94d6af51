// The pieces of a send that need no service: the request's bytes around its
// payload, the metadata check and the overall budget.

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>

#include "gandrel/grpc/ack_budget.hpp"
#include "gandrel/grpc/batch_links.hpp"
#include "gandrel/grpc/insert_batch_call.hpp"

namespace velk::gandrel {
namespace {

using namespace std::chrono_literals;

TEST(InsertBatchRequestFrame, HeadPayloadAndTailAreTheWholeMessage) {
  const std::vector<ingest::BatchSpanLink> links = {{"\x01\x02", "\x03", 1, "a=b"}, {"", "", 0, ""}};
  for (const std::string& payload : {std::string(300, 'p'), std::string()}) {
    const InsertBatchCall call{"ops.events", std::make_shared<const std::string>(payload), std::string(16, '\x07'),
                               links};
    const RequestFrame frame = insert_batch_request_frame(call);
    const ingest::InsertBatchRequest whole{"ops.events", payload, std::string(16, '\x07'), links};
    EXPECT_EQ(frame.head + payload + frame.tail, ingest::encode_insert_batch_request(whole)) << payload.size();
  }
}

TEST(UsableAsMetadata, TakesTabsAndVisibleBytesOnly) {
  EXPECT_TRUE(usable_as_metadata("Bearer abc\tdef ~\x80\xff"));
  for (const std::string& bad :
       {std::string("a\nb"), std::string("a\rb"), std::string("a\0b", 3), std::string("a\x7f"), std::string("\x1f")}) {
    EXPECT_FALSE(usable_as_metadata(bad)) << bad;
  }
}

TEST(AckBudget, AddsBackoffAttemptsAndTwoTokenRequests) {
  struct Case {
    std::uint32_t retries;
    std::chrono::nanoseconds expected;
  };
  const Case cases[] = {
      {0, 2 * 20s + 2 * 30s},           {1, 100ms + 3 * 20s + 2 * 30s},    {2, 1'100ms + 4 * 20s + 2 * 30s},
      {3, 6'100ms + 5 * 20s + 2 * 30s}, {5, 16'100ms + 7 * 20s + 2 * 30s},
  };
  for (const Case& c : cases) EXPECT_EQ(ack_budget(20s, c.retries, 30s), c.expected) << c.retries;
  EXPECT_EQ(ack_budget(std::chrono::nanoseconds::max() / 2, 1, 0s), std::chrono::nanoseconds::max());
  EXPECT_EQ(ack_budget(1s, std::numeric_limits<std::uint32_t>::max(), 0s), std::chrono::nanoseconds::max());
  EXPECT_EQ(backoff_delay(0), 100ms);
  EXPECT_EQ(backoff_delay(1), 1'000ms);
  EXPECT_EQ(backoff_delay(7), 5'000ms);
}

}  // namespace
}  // namespace velk::gandrel

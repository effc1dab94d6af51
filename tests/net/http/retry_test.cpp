#include "net/http/retry.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "base/runtime/runtime.hpp"
#include "net/http/http_date.hpp"
#include "support/fake_server.hpp"

namespace velk::net {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using std::chrono::system_clock;

// 1994-11-06 08:49:37 UTC.
const system_clock::time_point kNovember6 = system_clock::from_time_t(784111777);

TEST(HttpDate, ReadsAllThreeForms) {
  for (const char* text :
       {"Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994"}) {
    EXPECT_EQ(parse_http_date(text), kNovember6) << text;
  }
  EXPECT_EQ(parse_http_date("soon"), std::nullopt);
}

TEST(RetryAfter, ReadsSecondsOrADate) {
  struct Case {
    std::string text;
    std::optional<RetryAfter> delay;
  };
  const Case cases[] = {
      {"120", 120s},
      {" +3 ", 3s},
      {"0", 0s},
      // The most seconds whose milliseconds fit in 64 bits, and one more.
      {"18446744073709551", RetryAfter(18'446'744'073'709'551'000u)},
      {"18446744073709552", std::nullopt},
      {"18446744073709551615", std::nullopt},
      {"18446744073709551616", std::nullopt},
      {"-1", std::nullopt},
      {"+", std::nullopt},
      {"1.5", std::nullopt},
      {"Sun, 06 Nov 1994 08:49:39 GMT", 2s},
      {"Sun, 06 Nov 1994 08:49:00 GMT", 0s},
      {"later", std::nullopt},
  };
  for (const Case& each : cases) EXPECT_EQ(parse_retry_after(each.text, kNovember6), each.delay) << each.text;

  HttpResponse response;
  response.headers = {{"Retry-After", "2"}, {"retry-after", "9"}};
  EXPECT_EQ(retry_after_of(response, kNovember6), 2000ms);
  response.headers = {{"retry-after", "2\x7F"}};
  EXPECT_EQ(retry_after_of(response, kNovember6), std::nullopt);
}

TEST(RetryDelay, BacksOffExponentiallyWithFullJitterAndHonoursRetryAfter) {
  std::vector<std::uint64_t> bounds;
  RetryClock clock{[] { return kNovember6; },
                   [&](std::uint64_t bound) {
                     bounds.push_back(bound);
                     return bound / 2;
                   },
                   nullptr};
  const RetryPolicy policy;  // 100 ms, at most 2 s, jitter
  EXPECT_EQ(retry_delay(policy, 1, std::nullopt, clock), 50ms);
  EXPECT_EQ(retry_delay(policy, 2, std::nullopt, clock), 100ms);
  EXPECT_EQ(retry_delay(policy, 6, std::nullopt, clock), 1000ms);
  EXPECT_EQ(retry_delay(policy, 40, std::nullopt, clock), 1000ms);
  EXPECT_EQ(bounds, (std::vector<std::uint64_t>{100, 200, 2000, 2000}));
  // Retry-After: whole seconds, capped, without jitter.
  EXPECT_EQ(retry_delay(policy, 1, 1500ms, clock), 1000ms);
  EXPECT_EQ(retry_delay(policy, 1, 400ms, clock), 0ms);
  EXPECT_EQ(retry_delay(policy, 1, 120'000ms, clock), 2000ms);
  EXPECT_EQ(retry_delay(policy, 1, RetryAfter(18'446'744'073'709'551'000u), clock), 2000ms);
  EXPECT_EQ(bounds.size(), 4u);
  RetryPolicy steady = policy;
  steady.jitter = false;
  EXPECT_EQ(retry_delay(steady, 3, std::nullopt, clock), 400ms);
  steady.base_delay = milliseconds(std::numeric_limits<milliseconds::rep>::max() / 2);
  steady.max_delay = milliseconds(std::numeric_limits<milliseconds::rep>::max());
  EXPECT_EQ(retry_delay(steady, 17, std::nullopt, clock), milliseconds(std::numeric_limits<milliseconds::rep>::max()));
}

class SendWithRetry : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    runtime_ = new runtime::Runtime(2);
    server_ = new testing::FakeServer();
  }
  static void TearDownTestSuite() {
    delete server_;
    delete runtime_;
  }
  void SetUp() override { server_->reset(); }

  // Sends GET /r through the retry helper with a clock that records its
  // sleeps instead of sleeping.
  HttpResponse send(const RetryPolicy& policy) {
    HttpClient client(*runtime_, HttpClientOptions{server_->ca_file()});
    HttpRequest request;
    request.url = server_->url("/r");
    RetryClock clock{[] { return kNovember6; }, [](std::uint64_t bound) { return bound; },
                     [this](milliseconds delay) -> runtime::Task<void> {
                       sleeps_.push_back(delay);
                       co_return;
                     }};
    return runtime::block_on(*runtime_, send_with_retry(client, std::move(request), policy, clock));
  }

  static Json replies(std::initializer_list<Json> list) {
    Json all = Json::array();
    for (const Json& reply : list) all.push_back(reply);
    return all;
  }

  std::vector<milliseconds> sleeps_;
  static inline runtime::Runtime* runtime_ = nullptr;
  static inline testing::FakeServer* server_ = nullptr;
};

TEST_F(SendWithRetry, RetriesRetryableStatusesUntilSuccessOrTheLastAttempt) {
  server_->script("GET /r", replies({{{"status", 503}}, {{"status", 200}, {"body", "ok"}}}));
  const HttpResponse recovered = send(RetryPolicy{});
  EXPECT_EQ(recovered.status, 200);
  EXPECT_EQ(recovered.body, "ok");
  EXPECT_EQ(sleeps_, (std::vector<milliseconds>{100ms}));

  sleeps_.clear();
  server_->script("GET /r", replies({{{"status", 500}, {"body", "1"}},
                                     {{"status", 429}, {"body", "2"}},
                                     {{"status", 500}, {"body", "3"}},
                                     {{"status", 200}}}));
  const HttpResponse exhausted = send(RetryPolicy{});
  EXPECT_EQ(exhausted.status, 500);
  EXPECT_EQ(exhausted.body, "3");
  EXPECT_EQ(sleeps_, (std::vector<milliseconds>{100ms, 200ms}));
  EXPECT_EQ(server_->requests().size(), 5u);
}

TEST_F(SendWithRetry, WaitsForRetryAfterAndNeverRetriesOtherStatuses) {
  server_->script("GET /r",
                  replies({{{"status", 429}, {"headers", Json::array({Json::array({"retry-after", "1"})})}},
                           {{"status", 408},
                            {"headers", Json::array({Json::array({"retry-after", "Sun, 06 Nov 1994 08:49:40 GMT"})})}},
                           {{"status", 200}}}));
  EXPECT_EQ(send(RetryPolicy{.max_attempts = 5}).status, 200);
  EXPECT_EQ(sleeps_, (std::vector<milliseconds>{1000ms, 2000ms}));

  for (int status : {400, 404, 409, 301}) {
    sleeps_.clear();
    server_->reset();
    server_->script("GET /r", replies({{{"status", status}}, {{"status", 200}}}));
    EXPECT_EQ(send(RetryPolicy{}).status, status);
    EXPECT_TRUE(sleeps_.empty());
    EXPECT_EQ(server_->requests().size(), 1u);
  }
  sleeps_.clear();
  server_->reset();
  server_->script("GET /r", replies({{{"status", 503}}, {{"status", 200}}}));
  EXPECT_EQ(send(RetryPolicy{.max_attempts = 1}).status, 503);
  EXPECT_TRUE(sleeps_.empty());
}

}  // namespace
}  // namespace velk::net

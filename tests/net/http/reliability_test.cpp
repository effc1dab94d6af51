#include <gtest/gtest.h>

#include <asio/experimental/awaitable_operators.hpp>
#include <asio/system_error.hpp>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/runtime/run_capped.hpp"
#include "base/runtime/runtime.hpp"
#include "base/runtime/task.hpp"
#include "net/http/http_client.hpp"
#include "net/http/http_error.hpp"
#include "support/fake_server.hpp"
#include "support/process_counts.hpp"

namespace velk::net {
namespace {

using namespace std::chrono_literals;

// One request of the run: its outcome as a short word.
runtime::Task<std::string> exchange(HttpClient& client, HttpRequest request, bool give_up_early) {
  using namespace asio::experimental::awaitable_operators;
  try {
    if (give_up_early) {
      auto first = co_await (client.send(std::move(request)) || runtime::sleep_for(20ms));
      co_return first.index() == 0 ? "answered" : "cancelled";
    }
    const HttpResponse response = co_await client.send(std::move(request));
    co_return "status " + std::to_string(response.status);
  } catch (const HttpError& error) {
    co_return "error " + std::to_string(static_cast<int>(error.kind()));
  }
}

TEST(HttpReliability, AThousandRequestsWithRandomFaultsLeaveNoDescriptorBehind) {
  runtime::Runtime runtime(2);
  testing::FakeServer secure;
  testing::FakeServer plain(testing::FakeServer::Options{.plain = true});
  {
    // What the HTTP and TLS libraries open once per process is not counted.
    HttpClient warm_up(runtime, HttpClientOptions{secure.ca_file()});
    HttpRequest request;
    request.url = secure.url("/json");
    runtime::block_on(runtime, warm_up.send(std::move(request)));
  }
  const std::size_t before = velk::testing::open_descriptor_count();
  std::map<std::string, int> outcomes;
  {
    HttpClient client(runtime, HttpClientOptions{secure.ca_file()});
    std::mt19937 random(11);
    std::vector<runtime::Task<std::string>> tasks;
    for (int i = 0; i < 1000; ++i) {
      const int fault = std::uniform_int_distribution<int>(0, 99)(random);
      Json reply = {{"status", 200}, {"body", "fine"}};
      bool give_up_early = false;
      if (fault < 10) {
        reply = {{"status", 503}, {"body", "busy"}};
      } else if (fault < 20) {
        reply = {{"status", 200}, {"body_size", 800}, {"close_after", 100}};
      } else if (fault < 30) {
        reply = {{"status", 200}, {"body_size", 5000}};
      } else if (fault < 33) {
        reply = {{"status", 200}, {"delay", 5}};
      } else if (fault < 40) {
        reply = {{"status", 200}, {"delay", 1}};
        give_up_early = true;
      }
      const bool over_tls = i % 2 == 0;
      // A route per request, so that a request given up before it reached
      // the server leaves the others their replies.
      const std::string route = "/chaos/" + std::to_string(i);
      (over_tls ? secure : plain).script("GET " + route, Json::array({reply}));
      HttpRequest request;
      request.url = (over_tls ? secure : plain).url(route);
      request.max_response_bytes = 1000;
      request.timeout = 300ms;
      tasks.push_back(exchange(client, std::move(request), give_up_early));
    }
    const auto results = runtime::block_on(runtime, runtime::run_capped(std::move(tasks), 8, 120s));
    for (const auto& result : results) {
      ASSERT_EQ(result.outcome, runtime::RunOutcome::Completed);
      ++outcomes[*result.value];
    }
  }
  if (velk::testing::open_descriptor_count() != before) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code ignored;
      ADD_FAILURE() << entry.path() << " -> " << std::filesystem::read_symlink(entry.path(), ignored);
    }
  }
  EXPECT_EQ(velk::testing::open_descriptor_count(), before);
  EXPECT_GT(outcomes["status 200"], 500);
  EXPECT_GT(outcomes["status 503"], 50);
  EXPECT_GT(outcomes["cancelled"], 30);
  EXPECT_GT(outcomes["error " + std::to_string(static_cast<int>(HttpErrorKind::BodyCut))], 50);
  EXPECT_GT(outcomes["error " + std::to_string(static_cast<int>(HttpErrorKind::BodyTooLarge))], 50);
  EXPECT_GT(outcomes["error " + std::to_string(static_cast<int>(HttpErrorKind::Timeout))], 10);
  int total = 0;
  for (const auto& [outcome, count] : outcomes) total += count;
  EXPECT_EQ(total, 1000);
}

}  // namespace
}  // namespace velk::net

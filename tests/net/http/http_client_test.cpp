#include "net/http/http_client.hpp"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <asio/experimental/awaitable_operators.hpp>
#include <asio/system_error.hpp>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/runtime/run_capped.hpp"
#include "base/runtime/runtime.hpp"
#include "base/runtime/task.hpp"
#include "base/text/base64.hpp"
#include "net/http/http_error.hpp"
#include "net/stream/sse_event_parser.hpp"
#include "support/fake_server.hpp"
#include "support/process_counts.hpp"
#include "support/scratch_directory.hpp"

namespace velk::net {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::FakeServer;

class HttpClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    runtime_ = new runtime::Runtime(2);
    secure_ = new FakeServer();
    plain_ = new FakeServer(FakeServer::Options{.plain = true});
  }
  static void TearDownTestSuite() {
    delete secure_;
    delete plain_;
    delete runtime_;
  }
  void SetUp() override {
    secure_->reset();
    plain_->reset();
  }

  static HttpClientOptions trusting_the_fakes() { return HttpClientOptions{secure_->ca_file()}; }

  HttpResponse send(HttpClient& client, HttpRequest request) {
    return runtime::block_on(*runtime_, client.send(std::move(request)));
  }

  // The kind of HttpError the request ends with, and how long it took.
  std::pair<std::optional<HttpErrorKind>, Clock::duration> failure_of(HttpClient& client, HttpRequest request) {
    const auto start = Clock::now();
    try {
      send(client, std::move(request));
    } catch (const HttpError& error) {
      return {error.kind(), Clock::now() - start};
    }
    return {std::nullopt, Clock::now() - start};
  }

  static inline runtime::Runtime* runtime_ = nullptr;
  static inline FakeServer* secure_ = nullptr;
  static inline FakeServer* plain_ = nullptr;
};

std::string decoded(const Json& base64) {
  const std::vector<std::uint8_t> bytes = text::base64_decode(base64.get<std::string>());
  return std::string(bytes.begin(), bytes.end());
}

HttpRequest post(std::string url, std::string body) {
  HttpRequest request;
  request.method = "POST";
  request.url = std::move(url);
  request.body = std::move(body);
  return request;
}

HttpRequest get(std::string url) {
  HttpRequest request;
  request.url = std::move(url);
  return request;
}

TEST_F(HttpClientTest, SpeaksHttp2OverTlsAndHttp11InThePlainAndReusesTheConnection) {
  HttpClient client(*runtime_, trusting_the_fakes());
  struct Case {
    FakeServer* server;
    std::string version;
  };
  for (const Case& each : {Case{secure_, "HTTP/2"}, Case{plain_, "HTTP/1.1"}}) {
    for (int i = 0; i < 5; ++i) {
      HttpRequest request = post(each.server->url("/echo?n=" + std::to_string(i)), "{\"n\":" + std::to_string(i) + "}");
      request.headers.emplace_back("content-type", "application/json");
      request.headers.emplace_back("authorization", "Bearer secret", true);
      const HttpResponse response = send(client, std::move(request));
      EXPECT_EQ(response.status, 200);
      EXPECT_EQ(response.http_version, each.version);
      EXPECT_EQ(response.header("Content-Type"), "application/json");
      const Json seen = Json::parse(response.body);
      EXPECT_EQ(seen["target"], "/echo?n=" + std::to_string(i));
      EXPECT_EQ(decoded(seen["body_b64"]), "{\"n\":" + std::to_string(i) + "}");
    }
    const Json requests = each.server->requests();
    ASSERT_EQ(requests.size(), 5u);
    for (const Json& request : requests) {
      EXPECT_EQ(request["client_port"], requests[0]["client_port"]) << "a new connection for " << each.version;
      bool authorised = false;
      for (const Json& header : request["headers"])
        authorised |= header[0] == "authorization" && header[1] == "Bearer secret";
      EXPECT_TRUE(authorised);
    }
  }
}

TEST_F(HttpClientTest, AHeaderWithAnEmptyValueIsSentEmpty) {
  HttpClient client(*runtime_, trusting_the_fakes());
  for (FakeServer* server : {secure_, plain_}) {
    HttpRequest request = post(server->url("/echo"), "{}");
    request.headers.emplace_back("x-empty", "", true);
    request.headers.emplace_back("x-blank", " \t");
    EXPECT_EQ(send(client, std::move(request)).status, 200);
    const Json sent = server->requests().back();
    std::vector<std::string> seen;
    for (const Json& header : sent["headers"]) {
      if (header[0] == "x-empty" || header[0] == "x-blank") seen.push_back(header.dump());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{R"(["x-empty",""])", R"(["x-blank",""])"}));
  }
}

TEST_F(HttpClientTest, ABodyCarriesOnlyTheContentTypeItsRequestNames) {
  HttpClient client(*runtime_, trusting_the_fakes());
  for (const std::string_view named : {"", "text/plain"}) {
    HttpRequest request = post(plain_->url("/echo"), "bytes");
    if (!named.empty()) request.headers.emplace_back("Content-Type", named);
    EXPECT_EQ(send(client, std::move(request)).status, 200);
    const Json sent = plain_->requests().back();
    std::vector<std::string> types;
    for (const Json& header : sent["headers"]) {
      if (strcasecmp(header[0].get<std::string>().c_str(), "content-type") == 0) {
        types.push_back(header[1].get<std::string>());
      }
    }
    EXPECT_EQ(types, named.empty() ? std::vector<std::string>{} : std::vector<std::string>{std::string(named)});
  }
}

TEST_F(HttpClientTest, SendsABodyFromAFileRegionAndReportsItsProgress) {
  // A directory of its own: concurrent runs of the suite never share the file.
  const velk::testing::ScratchDirectory scratch;
  std::string content(1 << 20, '\0');
  std::mt19937 random(3);
  for (char& byte : content) byte = static_cast<char>(random());
  const std::filesystem::path path = scratch.write("upload.bin", content);
  HttpClient client(*runtime_, trusting_the_fakes());
  HttpRequest request;
  request.method = "PUT";
  request.url = secure_->url("/echo");
  request.body = FileRegion{path.string(), 1000, 300'000};
  std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
  request.on_upload_progress = [&](std::uint64_t sent, std::uint64_t total) { progress.emplace_back(sent, total); };
  const HttpResponse response = send(client, std::move(request));
  ASSERT_EQ(response.status, 200);
  const Json seen = Json::parse(response.body);
  EXPECT_EQ(seen["method"], "PUT");
  EXPECT_EQ(decoded(seen["body_b64"]), content.substr(1000, 300'000));
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), (std::pair<std::uint64_t, std::uint64_t>{300'000, 300'000}));
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i].first, progress[i - 1].first);

  HttpRequest missing;
  missing.method = "PUT";
  missing.url = secure_->url("/echo");
  missing.body = FileRegion{"/nonexistent/velk-upload", 0, 10};
  EXPECT_EQ(failure_of(client, std::move(missing)).first, HttpErrorKind::Request);
}

TEST_F(HttpClientTest, DeliversASlowEventStreamPieceByPieceAsItArrives) {
  HttpClient client(*runtime_, trusting_the_fakes());
  Json chunks = Json::array();
  for (int i = 0; i < 4; ++i) {
    chunks.push_back({{"data", "event: tick\ndata: " + std::to_string(i) + "\n\n"}, {"delay", 0.1}});
  }
  secure_->script("GET /stream",
                  Json::array({{{"status", 200},
                                {"headers", Json::array({Json::array({"content-type", "text/event-stream"})})},
                                {"chunks", chunks}}}));
  std::vector<std::string> events;
  std::vector<Clock::time_point> arrivals;
  SseEventParser parser([&](const SseEvent& event) {
    events.push_back(std::string(event.type) + ":" + std::string(event.data));
    arrivals.push_back(Clock::now());
  });
  HttpRequest request = get(secure_->url("/stream"));
  request.on_body_piece = [&](std::string_view piece) { parser.feed(piece); };
  const HttpResponse response = send(client, std::move(request));
  EXPECT_EQ(response.status, 200);
  EXPECT_TRUE(response.body.empty());
  EXPECT_EQ(events, (std::vector<std::string>{"tick:0", "tick:1", "tick:2", "tick:3"}));
  ASSERT_EQ(arrivals.size(), 4u);
  EXPECT_GE(arrivals.back() - arrivals.front(), 250ms);

  // An error status keeps its body whole, for the caller to read.
  secure_->script("GET /stream", Json::array({{{"status", 503}, {"body", "busy"}}}));
  std::string streamed;
  HttpRequest refused = get(secure_->url("/stream"));
  refused.on_body_piece = [&](std::string_view piece) { streamed.append(piece); };
  const HttpResponse busy = send(client, std::move(refused));
  EXPECT_EQ(busy.status, 503);
  EXPECT_EQ(busy.body, "busy");
  EXPECT_TRUE(streamed.empty());
}

TEST_F(HttpClientTest, HandsBackBytesThatAreNotUtf8Unchanged) {
  HttpClient client(*runtime_, trusting_the_fakes());
  secure_->script("GET /bytes", Json::array({{{"status", 200}, {"body_hex", "ff00c3"}}}));
  EXPECT_EQ(send(client, get(secure_->url("/bytes"))).body, std::string("\xFF\0\xC3", 3));
}

TEST_F(HttpClientTest, AcceptsABodyOfExactlyTheCapAndRefusesOneByteMore) {
  HttpClient client(*runtime_, trusting_the_fakes());
  for (FakeServer* server : {secure_, plain_}) {
    HttpRequest exact = get(server->url("/sized/1000"));
    exact.max_response_bytes = 1000;
    EXPECT_EQ(send(client, std::move(exact)).body.size(), 1000u);
    HttpRequest over = get(server->url("/sized/1001"));
    over.max_response_bytes = 1000;
    EXPECT_EQ(failure_of(client, std::move(over)).first, HttpErrorKind::BodyTooLarge);
  }
  // Without a length announced, the cap is found while reading.
  secure_->script(
      "GET /unsized",
      Json::array({{{"status", 200},
                    {"chunks", Json::array({{{"data", std::string(600, 'a')}}, {{"data", std::string(600, 'b')}}})}}}));
  HttpRequest streamed = get(secure_->url("/unsized"));
  streamed.max_response_bytes = 1000;
  EXPECT_EQ(failure_of(client, std::move(streamed)).first, HttpErrorKind::BodyTooLarge);
}

TEST_F(HttpClientTest, AStalledServerGivesTheTimeOutInTime) {
  HttpClient client(*runtime_, trusting_the_fakes());
  secure_->script("GET /stall", Json::array({{{"status", 200}, {"delay", 30}}}));
  HttpRequest request = get(secure_->url("/stall"));
  request.timeout = 300ms;
  const auto [kind, took] = failure_of(client, std::move(request));
  EXPECT_EQ(kind, HttpErrorKind::Timeout);
  EXPECT_GE(took, 300ms);
  EXPECT_LT(took, 3s);
}

TEST_F(HttpClientTest, ARefusedPortGivesTheConnectErrorAtOnce) {
  // A port that was just free: nothing listens there.
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  close(probe);
  HttpClient client(*runtime_, trusting_the_fakes());
  const auto [kind, took] =
      failure_of(client, get("https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/"));
  EXPECT_EQ(kind, HttpErrorKind::Connect);
  EXPECT_LT(took, 1s);
}

TEST_F(HttpClientTest, ARequestThatCannotBeMadeIsRefusedBeforeAnythingIsSent) {
  HttpClient client(*runtime_, trusting_the_fakes());
  for (const char* url : {"not a url", "ftp://127.0.0.1/file", "file:///etc/passwd"}) {
    EXPECT_EQ(failure_of(client, get(url)).first, HttpErrorKind::Request) << url;
  }
}

TEST_F(HttpClientTest, AConnectionClosedMidBodyGivesTheBodyCutErrorWithTheReplysStatus) {
  HttpClient client(*runtime_, trusting_the_fakes());
  for (FakeServer* server : {secure_, plain_}) {
    server->script("GET /cut", Json::array({{{"status", 202}, {"body_size", 100000}, {"close_after", 1000}}}));
    try {
      send(client, get(server->url("/cut")));
      ADD_FAILURE() << "a cut body was read whole from " << server->url("");
    } catch (const HttpError& error) {
      EXPECT_EQ(error.kind(), HttpErrorKind::BodyCut) << server->url("");
      EXPECT_EQ(error.status(), 202) << server->url("");
    }
    // The client carries on with a new connection.
    EXPECT_EQ(send(client, get(server->url("/json"))).status, 200);
  }
}

TEST_F(HttpClientTest, AnUntrustedCertificateAndAWrongHostNameGiveTheirErrors) {
  HttpClient system_trust(*runtime_);
  EXPECT_EQ(failure_of(system_trust, get(secure_->url("/json"))).first, HttpErrorKind::BadCertificate);
  FakeServer other_name(FakeServer::Options{.cert_host = "other.example"});
  HttpClient trusting(*runtime_, HttpClientOptions{other_name.ca_file()});
  EXPECT_EQ(failure_of(trusting, get(other_name.url("/json"))).first, HttpErrorKind::HostNameMismatch);
}

TEST_F(HttpClientTest, ConnectToSendsAHostToAnotherAddressUnderItsOwnName) {
  FakeServer named(FakeServer::Options{.cert_host = "api.outside.example"});
  HttpClientOptions options{named.ca_file()};
  options.connect_to = {"api.outside.example:443:127.0.0.1:" + std::to_string(named.port())};
  HttpClient client(*runtime_, options);
  const HttpResponse response = send(client, get("https://api.outside.example/echo"));
  EXPECT_EQ(response.status, 200);
  const Json echoed = Json::parse(response.body);
  bool host_seen = false;
  for (const Json& pair : echoed.at("headers")) {
    const std::string name = pair[0].get<std::string>();
    if (name == "host" || name == ":authority") host_seen = pair[1].get<std::string>() == "api.outside.example";
  }
  EXPECT_TRUE(host_seen) << echoed.dump();
  // Other hosts are not redirected.
  EXPECT_EQ(failure_of(client, get(named.url("/json"))).first, HttpErrorKind::HostNameMismatch);
}

runtime::Task<std::string> send_and_give_up(HttpClient& client, HttpRequest request) {
  using namespace asio::experimental::awaitable_operators;
  try {
    auto first = co_await (client.send(std::move(request)) || runtime::sleep_for(200ms));
    co_return first.index() == 0 ? "answered" : "gave up";
  } catch (const asio::system_error& error) {
    co_return error.what();
  }
}

TEST_F(HttpClientTest, ACancelledExchangeEndsAtOnceAndReleasesItsConnection) {
  const std::size_t before = velk::testing::open_descriptor_count();
  {
    HttpClient client(*runtime_, trusting_the_fakes());
    secure_->script("GET /stall", Json::array({{{"status", 200}, {"delay", 30}}}));
    const auto start = Clock::now();
    EXPECT_EQ(runtime::block_on(*runtime_, send_and_give_up(client, get(secure_->url("/stall")))), "gave up");
    EXPECT_LT(Clock::now() - start, 2s);
    // The stalled connection was dropped with the exchange; the client still works.
    EXPECT_EQ(send(client, get(secure_->url("/json"))).status, 200);
  }
  EXPECT_EQ(velk::testing::open_descriptor_count(), before);
}

// The sampler shares its count: a cancelled sampler may still be between two
// samples on a runtime thread after the test's frame is gone.
runtime::Task<void> sample_threads(std::shared_ptr<std::atomic<std::size_t>> most) {
  for (;;) {
    *most = std::max(most->load(), velk::testing::live_thread_count());
    co_await runtime::sleep_for(2ms);
  }
}

TEST_F(HttpClientTest, TwoHundredConcurrentExchangesTakeNoThreadEach) {
  HttpClient client(*runtime_, trusting_the_fakes());
  Json slow = Json::array();
  for (int i = 0; i < 200; ++i) slow.push_back({{"status", 200}, {"delay", 0.3}, {"body", std::to_string(i)}});
  secure_->script("GET /slow", slow);
  const std::size_t threads_before = velk::testing::live_thread_count();
  const auto threads_most = std::make_shared<std::atomic<std::size_t>>(0);
  runtime::TaskHandle sampler = runtime::spawn(*runtime_, sample_threads(threads_most));
  std::vector<runtime::Task<HttpResponse>> exchanges;
  for (int i = 0; i < 200; ++i) exchanges.push_back(client.send(get(secure_->url("/slow"))));
  const auto start = Clock::now();
  const auto results = runtime::block_on(*runtime_, runtime::run_capped(std::move(exchanges), 200, 60s));
  const auto took = Clock::now() - start;
  sampler.cancel();
  std::set<std::string> bodies;
  for (const auto& result : results) {
    ASSERT_EQ(result.outcome, runtime::RunOutcome::Completed);
    EXPECT_EQ(result.value->status, 200);
    bodies.insert(result.value->body);
  }
  EXPECT_EQ(bodies.size(), 200u);
  // 200 waits of 0.3 s, all at once.
  EXPECT_LT(took, 10s);
  EXPECT_LE(threads_most->load(), threads_before);
}

TEST_F(HttpClientTest, ABurstToAFreshPlainHttpHostIsNotHeldBehindTheFirstReply) {
  // Plain http has no HTTP/2 to wait for: each request of the burst opens a
  // connection at once, so the burst takes one delay, not two.
  HttpClient client(*runtime_, trusting_the_fakes());
  constexpr int kBurst = 6;
  Json slow = Json::array();
  for (int i = 0; i < kBurst; ++i) slow.push_back({{"status", 200}, {"delay", 1.0}});
  plain_->script("GET /slow", slow);
  std::vector<runtime::Task<HttpResponse>> exchanges;
  for (int i = 0; i < kBurst; ++i) exchanges.push_back(client.send(get(plain_->url("/slow"))));
  const auto start = Clock::now();
  const auto results = runtime::block_on(*runtime_, runtime::run_capped(std::move(exchanges), kBurst, 30s));
  const auto took = Clock::now() - start;
  for (const auto& result : results) {
    ASSERT_EQ(result.outcome, runtime::RunOutcome::Completed);
    EXPECT_EQ(result.value->status, 200);
  }
  EXPECT_LT(took, 1600ms);
  std::set<int> ports;
  for (const Json& request : plain_->requests()) ports.insert(request["client_port"].get<int>());
  EXPECT_EQ(ports.size(), static_cast<std::size_t>(kBurst));
}

}  // namespace
}  // namespace velk::net

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "base/json/json_reader.hpp"
#include "base/json/json_writer.hpp"
#include "base/runtime/trace_scope.hpp"
#include "client/config/client_config.hpp"
#include "client/error/problem_reply.hpp"
#include "client/platform_call/json_call.hpp"
#include "client/platform_call/platform_request.hpp"
#include "client/request_parts.hpp"
#include "support/fake_server.hpp"
#include "support/platform_peer.hpp"

namespace velk::client {
namespace {

using testing::block;
using testing::PlatformPeer;
using testing::replies;

constexpr std::string_view kRoutePath = "/v1/things";

Json status_reply(int status, std::string_view body = "") {
  Json reply = Json::object();
  reply["status"] = status;
  reply["body"] = std::string(body);
  return reply;
}

Json problem_reply(int status, std::string_view code) {
  Json problem = Json::object();
  problem["code"] = std::string(code);
  problem["detail"] = "refused with " + std::to_string(status);
  return status_reply(status, json::compact_json_text(problem));
}

// The platform error the operation throws.
template <class T>
spec::VelkError thrown_by(runtime::Task<T> task) {
  try {
    block(std::move(task));
  } catch (const spec::VelkError& error) {
    return error;
  }
  ADD_FAILURE() << "no error";
  return spec::VelkError(spec::VelkErrorKind::Internal, "no error", Json::object());
}

class PlatformRequestTest : public testing::PlatformPeerSuite<"platform_auth"> {
 protected:
  static VelkClient token_client() { return peer_->client({{"VELK_ACCESS_TOKEN", "ready-token"}}); }
  static VelkClient api_key_client() { return peer_->client({{"VELK_API_KEY", "velk_ak_test"}}); }

  static PlatformRequest request(const VelkClient& client, std::string method) {
    PlatformRequest request;
    request.method = std::move(method);
    request.url = resolve_request_url(client, kRoutePath);
    request.request_id = request_id_or_new(std::nullopt);
    return request;
  }
  static void script(std::string_view method, const Json& list) {
    peer_->server().script(std::string(method) + " " + std::string(kRoutePath), list);
  }
  static Json sent(std::string_view method) { return peer_->requests_to(method, kRoutePath); }
};

TEST_F(PlatformRequestTest, RetriesFollowTheTable) {
  struct Case {
    std::string name;
    std::string method;
    bool idempotency_key;
    std::vector<int> statuses;
    std::size_t sends;
    int final_status;  // 0: the call fails with the last reply's problem
    std::chrono::milliseconds least_time;
  };
  using std::chrono::milliseconds;
  const Case cases[] = {
      {"get 503 503 200", "GET", false, {503, 503, 200}, 3, 200, milliseconds(1'100)},
      {"get 503 three times", "GET", false, {503, 503, 503}, 3, 0, milliseconds(1'100)},
      {"get 429 then 200", "GET", false, {429, 200}, 2, 200, milliseconds(100)},
      {"delete 408 then 204", "DELETE", false, {408, 204}, 2, 204, milliseconds(100)},
      {"put 500 then 200", "PUT", false, {500, 200}, 2, 200, milliseconds(100)},
      {"post 503 not resent", "POST", false, {503, 200}, 1, 0, milliseconds(0)},
      {"patch 500 not resent", "PATCH", false, {500, 200}, 1, 0, milliseconds(0)},
      {"post with a key resent", "POST", true, {503, 503, 503}, 3, 0, milliseconds(1'100)},
      {"get 404 not resent", "GET", false, {404, 200}, 1, 0, milliseconds(0)},
      {"get 302 not followed", "GET", false, {302, 200}, 1, 0, milliseconds(0)},
      {"extension method not resent", "PURGE", false, {503, 200}, 1, 0, milliseconds(0)},
  };
  const VelkClient client = token_client();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    peer_->server().reset();
    Json list = Json::array();
    for (std::size_t i = 0; i < c.statuses.size(); ++i) {
      list.push_back(problem_reply(c.statuses[i], "VELK_SPEC_404_NOT_FOUND"));
      if (c.statuses[i] == 200) list.back()["body"] = R"({"ok":true})";
      if (c.statuses[i] == 204) list.back()["body"] = "";
    }
    script(c.method, list);
    PlatformRequest call = request(client, c.method);
    if (c.idempotency_key) call.idempotency_key = "key-1";
    const auto started = std::chrono::steady_clock::now();
    if (c.final_status != 0) {
      EXPECT_EQ(block(execute_platform_request(client, std::move(call))).status, c.final_status);
    } else {
      const spec::VelkError error = thrown_by(execute_platform_request(client, std::move(call)));
      EXPECT_EQ(spec::error_code_str(error), "VELK_SPEC_404_NOT_FOUND");
      EXPECT_EQ(error.message(), "refused with " + std::to_string(c.statuses[c.sends - 1]));
    }
    EXPECT_GE(std::chrono::steady_clock::now() - started, c.least_time);
    const Json requests = sent(c.method);
    ASSERT_EQ(requests.size(), c.sends);
    for (const Json& each : requests) {
      EXPECT_EQ(PlatformPeer::header_value(each, "velk-request-id"),
                PlatformPeer::header_value(requests[0], "velk-request-id"));
    }
  }
}

TEST_F(PlatformRequestTest, A401RefreshesTheTokenOnceAndResendsAtOnce) {
  const VelkClient client = api_key_client();
  script("GET", replies({problem_reply(401, "VELK_AUTH_401_INVALID_TOKEN"), status_reply(200, "{}")}));
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(block(execute_platform_request(client, request(client, "GET"))).status, 200);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));
  const Json requests = sent("GET");
  ASSERT_EQ(requests.size(), 2U);
  EXPECT_EQ(peer_->requests_to("POST", "/auth/token").size(), 2U);  // the first mint and the refresh
  const std::string first = PlatformPeer::header_value(requests[0], "x-velk-access-token");
  const std::string second = PlatformPeer::header_value(requests[1], "x-velk-access-token");
  EXPECT_TRUE(first.starts_with("Bearer issued-")) << first;
  EXPECT_TRUE(second.starts_with("Bearer issued-")) << second;
  EXPECT_NE(first, second);
  EXPECT_EQ(PlatformPeer::header_value(requests[0], "velk-request-id"),
            PlatformPeer::header_value(requests[1], "velk-request-id"));
}

TEST_F(PlatformRequestTest, ASecond401IsTheRefusalAndRefreshesNoMore) {
  const VelkClient client = api_key_client();
  script("GET", replies({problem_reply(401, "VELK_AUTH_401_INVALID_TOKEN"),
                         problem_reply(401, "VELK_AUTH_401_UNAUTHENTICATED"), status_reply(200, "{}")}));
  const spec::VelkError error = thrown_by(execute_platform_request(client, request(client, "GET")));
  EXPECT_EQ(spec::error_code_str(error), "VELK_AUTH_401_UNAUTHENTICATED");
  EXPECT_EQ(sent("GET").size(), 2U);
  EXPECT_EQ(peer_->requests_to("POST", "/auth/token").size(), 2U);
}

TEST_F(PlatformRequestTest, TheRefreshSpendsNoRetry) {
  const VelkClient client = api_key_client();
  script("GET",
         replies({problem_reply(503, "VELK_SPEC_404_NOT_FOUND"), problem_reply(401, "VELK_AUTH_401_INVALID_TOKEN"),
                  problem_reply(503, "VELK_SPEC_404_NOT_FOUND"), problem_reply(503, "VELK_SPEC_500_INTERNAL")}));
  const spec::VelkError error = thrown_by(execute_platform_request(client, request(client, "GET")));
  EXPECT_EQ(spec::error_code_str(error), "VELK_SPEC_500_INTERNAL");
  EXPECT_EQ(sent("GET").size(), 4U);
}

TEST_F(PlatformRequestTest, HeadersGoInTheirOrderWithTheTraceOfTheScope) {
  const VelkClient client = token_client();
  script("POST", replies({status_reply(200, "{}")}));
  PlatformRequest call = request(client, "POST");
  call.idempotency_key = "key-7";
  call.extra_headers = {{"x-first", "1"}, {"x-second", "2"}};
  call.body = R"({"a":1})";
  runtime::SpanContext span;
  span.trace_id.fill(0xab);
  span.span_id.fill(0x01);
  span.trace_flags = 1;
  span.trace_state = "vendor=1";
  {
    const runtime::TraceScope scope(runtime::make_trace_context(span));
    block(execute_platform_request(client, std::move(call)));
  }
  const Json recorded = sent("POST").at(0);
  std::vector<std::string> ours;
  const std::vector<std::string> names = {"x-velk-access-token", "velk-request-id", "traceparent", "tracestate",
                                          "idempotency-key",     "x-first",         "x-second",    "content-type"};
  for (const Json& pair : recorded.at("headers")) {
    std::string name = pair[0].get<std::string>();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (std::find(names.begin(), names.end(), name) != names.end()) ours.push_back(name);
  }
  EXPECT_EQ(ours, names);
  EXPECT_EQ(PlatformPeer::header_value(recorded, "x-velk-access-token"), "Bearer ready-token");
  EXPECT_EQ(PlatformPeer::header_value(recorded, "traceparent"),
            "00-abababababababababababababababab-0101010101010101-01");
  EXPECT_EQ(PlatformPeer::header_value(recorded, "tracestate"), "vendor=1");
  EXPECT_EQ(PlatformPeer::header_value(recorded, "content-type"), "application/json");
  EXPECT_EQ(PlatformPeer::body_text(recorded), R"({"a":1})");
  EXPECT_EQ(PlatformPeer::header_value(recorded, "authorization"), "<0 headers>");
}

TEST_F(PlatformRequestTest, OutsideAScopeNoTraceHeadersAndWithoutABodyNoContentType) {
  const VelkClient client = token_client();
  script("GET", replies({status_reply(200, "{}")}));
  block(execute_platform_request(client, request(client, "GET")));
  const Json recorded = sent("GET").at(0);
  EXPECT_EQ(PlatformPeer::header_value(recorded, "traceparent"), "<0 headers>");
  EXPECT_EQ(PlatformPeer::header_value(recorded, "tracestate"), "<0 headers>");
  EXPECT_EQ(PlatformPeer::header_value(recorded, "content-type"), "<0 headers>");
}

TEST_F(PlatformRequestTest, AReplyPastTheCapFailsClearly) {
  const VelkClient client = token_client();
  Json reply = Json::object();
  reply["status"] = 200;
  reply["body_size"] = kMaxPlatformReplyBytes + 1;
  script("GET", replies({reply}));
  const spec::VelkError error = thrown_by(execute_platform_request(client, request(client, "GET")));
  EXPECT_EQ(spec::error_code_str(error), "VELK_SPEC_500_INTERNAL");
  EXPECT_EQ(error.message(), "transport error reading response body: response body exceeded 67108864 bytes");
  EXPECT_EQ(sent("GET").size(), 1U);
}

TEST_F(PlatformRequestTest, ABodyCutShortIsAFailedRead) {
  const VelkClient client = token_client();
  Json reply = status_reply(200, R"({"a":"0123456789"})");
  reply["close_after"] = 4;
  script("GET", replies({reply}));
  const spec::VelkError error = thrown_by(execute_platform_request(client, request(client, "GET")));
  EXPECT_TRUE(error.message().starts_with("transport error reading response body: ")) << error.message();
  EXPECT_EQ(error.details(), json::parse_json_text(R"({"transport":"http"})"));
}

// A reply whose head arrived but whose body was cut or too long is decided by
// its status like any reply: only a success reads its body.
TEST_F(PlatformRequestTest, AnUnreadableBodyIsDecidedByTheReplysStatus) {
  const VelkClient client = token_client();
  Json cut_refusal = problem_reply(404, "VELK_REGISTRY_404_CARD_NOT_FOUND");
  cut_refusal["close_after"] = 4;
  Json long_refusal = status_reply(404);
  long_refusal["body_size"] = kMaxPlatformReplyBytes + 1;
  const spec::VelkError empty_problem = velk_error_from_problem_json(Json::object());
  for (const Json& refusal : {cut_refusal, long_refusal}) {
    script("GET", replies({refusal}));
    const spec::VelkError error = thrown_by(execute_platform_request(client, request(client, "GET")));
    EXPECT_EQ(spec::error_code_str(error), spec::error_code_str(empty_problem)) << refusal.dump();
    EXPECT_EQ(error.message(), empty_problem.message()) << refusal.dump();
    peer_->server().reset();
  }
  Json cut_unavailable = status_reply(503, R"({"code":"busy"})");
  cut_unavailable["close_after"] = 4;
  script("GET", replies({cut_unavailable, status_reply(200, "{}")}));
  EXPECT_EQ(block(execute_platform_request(client, request(client, "GET"))).status, 200);
  EXPECT_EQ(sent("GET").size(), 2U);
}

TEST(PlatformRequestClosed, AConnectionClosedBeforeAnyReplyIsATransportError) {
  velk::testing::FakeServer server(
      velk::testing::FakeServer::Options{.program = "closing_peer.py", .dialect = "echo", .max_lifetime_seconds = 120});
  server.script("POST " + std::string(kRoutePath), Json::array({Json{{"close", true}}}));
  const VelkClient client =
      build_client(resolve_client_config(EnvSource::fixed({{"VELK_ACCESS_TOKEN", "ready"}}), {}, server.url("")),
                   net::HttpClientOptions{server.ca_file()});
  PlatformRequest post;
  post.method = "POST";
  post.url = resolve_request_url(client, kRoutePath);
  post.request_id = request_id_or_new(std::nullopt);
  const spec::VelkError error = thrown_by(execute_platform_request(client, post));
  EXPECT_EQ(spec::error_code_str(error), "VELK_SPEC_500_INTERNAL");
  EXPECT_TRUE(error.message().starts_with("transport error: ")) << error.message();
  EXPECT_EQ(error.details(), json::parse_json_text(R"({"transport":"http"})"));
  EXPECT_EQ(server.requests().size(), 1U);
}

TEST_F(PlatformRequestTest, ARedirectIsNotFollowed) {
  const VelkClient client = token_client();
  Json redirect = status_reply(302, "");
  redirect["headers"] = Json::array({Json::array({"location", peer_->origin() + "/v1/elsewhere"})});
  script("GET", replies({redirect}));
  peer_->server().script("GET /v1/elsewhere", replies({status_reply(200, "{}")}));
  const spec::VelkError error = thrown_by(execute_platform_request(client, request(client, "GET")));
  EXPECT_EQ(spec::error_code_str(error), "VELK_SPEC_502_UPSTREAM_FAILURE");
  EXPECT_EQ(peer_->requests_to("GET", "/v1/elsewhere").size(), 0U);
}

TEST_F(PlatformRequestTest, ARefusedConnectionIsRetriedWhateverTheMethod) {
  std::string closed_origin;
  {
    const velk::testing::FakeServer gone;
    closed_origin = gone.url("");
  }
  for (const std::string method : {"GET", "POST"}) {
    ClientConfig config = resolve_client_config(EnvSource::fixed({{"VELK_ACCESS_TOKEN", "t"}}), {}, closed_origin);
    const VelkClient client = build_client(std::move(config));
    const auto started = std::chrono::steady_clock::now();
    PlatformRequest call;
    call.method = method;
    call.url = closed_origin + "/v1/things";
    call.request_id = "id";
    const spec::VelkError error = thrown_by(execute_platform_request(client, std::move(call)));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1'100)) << method;
    EXPECT_TRUE(error.message().starts_with("transport error: ")) << error.message();
    EXPECT_EQ(error.details(), json::parse_json_text(R"({"transport":"http"})"));
  }
}

TEST_F(PlatformRequestTest, ATimeOutIsRetriedOnlyWhenRetryable) {
  ClientConfig config = resolve_client_config(EnvSource::fixed({{"VELK_ACCESS_TOKEN", "t"}}), {}, peer_->origin());
  config.http_config.timeout_ms = 300;
  const VelkClient client = build_client(std::move(config), net::HttpClientOptions{peer_->server().ca_file()});
  Json stall = status_reply(200, "{}");
  stall["delay"] = 1.5;
  for (const auto& [method, sends] : {std::pair<std::string, std::size_t>{"POST", 1}, {"GET", 3}}) {
    peer_->server().reset();
    script(method, replies({stall, stall, stall}));
    const spec::VelkError error = thrown_by(execute_platform_request(client, request(client, method)));
    EXPECT_TRUE(error.message().starts_with("transport error: ")) << error.message();
    EXPECT_EQ(sent(method).size(), sends) << method;
  }
}

TEST_F(PlatformRequestTest, EveryProblemFamilyIsMapped) {
  struct Case {
    std::string_view problem;
    std::string_view code;
    std::string_view message;
  };
  const Case cases[] = {
      {R"({"code":"VELK_STORAGE_400_SIZE_INVALID","detail":"x","details":{"variant":"backend","data":{"detail":"down"}}})",
       "VELK_STORAGE_500_BACKEND", "backend storage operation failed: down"},
      {R"({"code":"VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND","detail":"x","details":{"variant":"table_not_found","data":{"table":"t"}}})",
       "VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND", "gandrel table not found: t"},
      {R"({"code":"VELK_ZORV_504_QUERY_TIMEOUT","detail":"x","details":{}})", "VELK_ZORV_504_QUERY_TIMEOUT",
       "query execution timed out"},
      {R"({"code":"VELK_SPEC_404_NOT_FOUND","detail":"no card"})", "VELK_SPEC_404_NOT_FOUND",
       "[VELK_SPEC_404_NOT_FOUND] no card"},
      {R"({"code":"VELK_NOPE_400_WHAT","detail":"odd"})", "VELK_SPEC_502_UPSTREAM_FAILURE",
       "[VELK_SPEC_502_UPSTREAM_FAILURE] server error: odd"},
      {"plain text", "VELK_SPEC_502_UPSTREAM_FAILURE", "[VELK_SPEC_502_UPSTREAM_FAILURE] server error: "},
  };
  const VelkClient client = token_client();
  for (const Case& c : cases) {
    script("POST", replies({status_reply(400, c.problem)}));
    const spec::VelkError error = thrown_by(send_json_value_request("POST", client, kRoutePath));
    EXPECT_EQ(spec::error_code_str(error), c.code) << c.problem;
    EXPECT_EQ(std::string(error.what()), c.message) << c.problem;
  }
}

}  // namespace
}  // namespace velk::client

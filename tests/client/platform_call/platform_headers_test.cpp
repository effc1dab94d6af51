#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "base/json/json_reader.hpp"
#include "base/runtime/trace_scope.hpp"
#include "client/platform_call/platform_headers.hpp"
#include "net/http/http_error.hpp"
#include "spec/error/velk_error.hpp"
#include "support/platform_peer.hpp"

namespace velk::client {
namespace {

using testing::block;
using testing::PlatformPeer;
using testing::replies;

using HeaderPairs = std::vector<std::pair<std::string, std::string>>;

constexpr std::string_view kObjectPath = "/bucket/object";

Json object_reply(int status, std::string_view body) {
  Json reply = Json::object();
  reply["status"] = status;
  reply["body"] = std::string(body);
  return reply;
}

// A span whose trace headers are known.
runtime::TraceContext test_span() {
  runtime::SpanContext span;
  span.trace_id.fill(0xab);
  span.span_id.fill(0x01);
  span.trace_flags = 1;
  span.trace_state = "vendor=1";
  return runtime::make_trace_context(span);
}

// The recorded headers, names in lower case, without those the HTTP client
// adds of its own accord.
HeaderPairs headers_of(const Json& recorded) {
  HeaderPairs headers;
  for (const Json& pair : recorded.at("headers")) {
    std::string name = pair[0].get<std::string>();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name == "host" || name == "accept" || name == "content-length") continue;
    headers.emplace_back(name, pair[1].get<std::string>());
  }
  return headers;
}

spec::VelkError external_failure(runtime::Task<net::HttpResponse> task) {
  try {
    block(std::move(task));
  } catch (const spec::VelkError& error) {
    return error;
  }
  ADD_FAILURE() << "no error";
  return spec::VelkError(spec::VelkErrorKind::Internal, "no error", Json::object());
}

class PlatformHeadersTest : public testing::PlatformPeerSuite<"platform_auth"> {
 protected:
  static VelkClient client() { return peer_->client({{"VELK_ACCESS_TOKEN", "ready-token"}}); }
  static std::string object_url() { return peer_->origin() + std::string(kObjectPath); }
};

TEST_F(PlatformHeadersTest, PlatformHeadersComeFirstInTheirOrderThenTheCallersOwn) {
  const VelkClient velk = client();
  peer_->server().script("PUT /bucket/object", replies({object_reply(201, "")}));
  {
    const runtime::TraceScope scope(test_span());
    net::HttpRequest request = apply_platform_headers("PUT", object_url(), "token-1", "request-1");
    request.headers.emplace_back("x-after", "1");
    request.body = std::string("file bytes");
    EXPECT_EQ(block(velk.http().send(std::move(request))).status, 201);
  }
  const Json recorded = peer_->requests_to("PUT", kObjectPath).at(0);
  const HeaderPairs expected = {{"x-velk-access-token", "Bearer token-1"},
                                {"velk-request-id", "request-1"},
                                {"traceparent", "00-abababababababababababababababab-0101010101010101-01"},
                                {"tracestate", "vendor=1"},
                                {"x-after", "1"}};
  EXPECT_EQ(headers_of(recorded), expected);
  EXPECT_EQ(PlatformPeer::body_text(recorded), "file bytes");
}

TEST_F(PlatformHeadersTest, AnInvalidTokenFailsOnlyWhenTheRequestIsSent) {
  const VelkClient velk = client();
  net::HttpRequest request = apply_platform_headers("GET", object_url(), "token\r\nx-injected: 1", "request-1");
  try {
    block(velk.http().send(std::move(request)));
    ADD_FAILURE() << "sent";
  } catch (const net::HttpError& failure) {
    EXPECT_EQ(failure.kind(), net::HttpErrorKind::Request);
  }
  EXPECT_EQ(peer_->server().requests().size(), 0U);
}

TEST_F(PlatformHeadersTest, AnExternalRequestCarriesExactlyItsHeadersAndNoPlatformOnes) {
  const VelkClient velk = client();
  peer_->server().script("PUT /bucket/object", replies({object_reply(200, "stored")}));
  const HeaderPairs headers = {{"x-amz-meta-a", "1"}, {"idempotency-key", "key-1"}, {"x-amz-meta-a", "2"}};
  net::HttpResponse response;
  {
    const runtime::TraceScope scope(test_span());
    response = block(send_external_request(velk.http(), "PUT", object_url(), headers, std::string("part bytes")));
  }
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "stored");
  const Json recorded = peer_->requests_to("PUT", kObjectPath).at(0);
  EXPECT_EQ(headers_of(recorded), headers);
  EXPECT_EQ(PlatformPeer::body_text(recorded), "part bytes");
}

TEST_F(PlatformHeadersTest, AnyStatusIsTheCallersToJudgeAndNothingIsResent) {
  const VelkClient velk = client();
  peer_->server().script("GET /bucket/object",
                         replies({object_reply(503, "busy"), object_reply(403, "<Error>denied</Error>")}));
  const net::HttpResponse busy = block(send_external_request(velk.http(), "GET", object_url(), {}));
  EXPECT_EQ(busy.status, 503);
  EXPECT_EQ(busy.body, "busy");
  EXPECT_EQ(peer_->requests_to("GET", kObjectPath).size(), 1U);
  const net::HttpResponse denied = block(send_external_request(velk.http(), "GET", object_url(), {}));
  EXPECT_EQ(denied.status, 403);
  EXPECT_EQ(denied.body, "<Error>denied</Error>");
}

TEST_F(PlatformHeadersTest, AFailedExchangeIsAnExternalTransportError) {
  std::string closed_origin;
  {
    const velk::testing::FakeServer gone;
    closed_origin = gone.url("");
  }
  const VelkClient velk = client();
  const spec::VelkError refused =
      external_failure(send_external_request(velk.http(), "GET", closed_origin + "/bucket/object", {}));
  const spec::VelkError bad_header = external_failure(
      send_external_request(velk.http(), "PUT", object_url(), {{"x-amz-meta-a", "line\nbreak"}}, std::string("b")));
  for (const spec::VelkError* error : {&refused, &bad_header}) {
    EXPECT_EQ(spec::error_code_str(*error), "VELK_SPEC_500_INTERNAL");
    EXPECT_TRUE(error->message().starts_with("external transport error: ")) << error->message();
    EXPECT_EQ(error->details(), json::parse_json_text(R"({"transport":"http-external"})"));
  }
  EXPECT_EQ(peer_->server().requests().size(), 0U);
}

}  // namespace
}  // namespace velk::client

#include <gtest/gtest.h>

#include "base/id/uuid.hpp"
#include "base/json/json_reader.hpp"
#include "base/runtime/trace_scope.hpp"
#include "client/request_parts.hpp"
#include "client/transport/trace_headers.hpp"

namespace velk::client {
namespace {

VelkClient request_parts_client(std::string origin) {
  return VelkClient(std::move(origin), std::chrono::milliseconds(30'000), std::make_shared<PlatformHttp>(), nullptr);
}

std::string url_outcome(const VelkClient& client, std::string_view path) {
  try {
    return resolve_request_url(client, path);
  } catch (const spec::VelkError& error) {
    EXPECT_EQ(spec::error_code_str(error), "VELK_SPEC_400_VALIDATION");
    EXPECT_EQ(error.details(), json::parse_json_text(R"({"reason":"cross_origin_url_rejected","transport":"http"})"));
    return error.message();
  }
}

TEST(RequestPartsTest, PathsJoinTheOriginAndOnlyItsOwnAbsoluteUrlsPass) {
  const VelkClient client = request_parts_client("https://api.example.com");
  constexpr char kRefused[] = "authenticated request URL must match the configured Velk origin";
  for (const char* path : {"v1/cards", "/v1/cards", "///v1/cards"}) {
    EXPECT_EQ(url_outcome(client, path), "https://api.example.com/v1/cards") << path;
  }
  EXPECT_EQ(url_outcome(client, ""), "https://api.example.com/");
  EXPECT_EQ(url_outcome(client, "https://api.example.com/v1/x?q=1#f"), "https://api.example.com/v1/x?q=1#f");
  EXPECT_EQ(url_outcome(client, "https://api.example.com:443/v1"), "https://api.example.com:443/v1");
  EXPECT_EQ(url_outcome(client, "https://api.example.com:8443/v1"), kRefused);
  EXPECT_EQ(url_outcome(client, "https://other.example.com/v1"), kRefused);
  EXPECT_EQ(url_outcome(client, "http://api.example.com/v1"), kRefused);
  EXPECT_EQ(url_outcome(client, "https://user@api.example.com/v1"), kRefused);
  EXPECT_EQ(url_outcome(client, "https://[bad/v1"), kRefused);
  // A scheme in capitals is no absolute URL here: it is joined as a path.
  EXPECT_EQ(url_outcome(client, "HTTPS://other.example.com"), "https://api.example.com/HTTPS://other.example.com");
}

TEST(RequestPartsTest, ARequestIdIsTheCallersOrANewUuidV7) {
  EXPECT_EQ(request_id_or_new("mine"), "mine");
  const std::string first = request_id_or_new(std::nullopt);
  const std::string second = request_id_or_new("");
  ASSERT_EQ(first.size(), 36U);
  EXPECT_EQ(id::Uuid::parse(first).version(), 7U);
  EXPECT_EQ(id::Uuid::parse(first).hyphenated(), first);
  EXPECT_NE(first, second);
}

TEST(RequestPartsTest, TransportFailuresAreInternalErrorsOfTheHttpTransport) {
  const net::HttpError failure(net::HttpErrorKind::Closed, "connection cut");
  const spec::VelkError read = response_body_read_error(failure);
  EXPECT_EQ(spec::error_code_str(read), "VELK_SPEC_500_INTERNAL");
  EXPECT_EQ(read.message(), "transport error reading response body: connection cut");
  EXPECT_EQ(read.details(), json::parse_json_text(R"({"transport":"http"})"));
  EXPECT_EQ(transport_error(failure).message(), "transport error: connection cut");
}

TEST(TraceHeadersTest, TheCurrentSpanGivesTraceparentAndANonEmptyTracestate) {
  EXPECT_TRUE(current_trace_headers().empty());
  runtime::SpanContext span;
  for (std::uint8_t i = 0; i < 16; ++i) span.trace_id[i] = static_cast<std::uint8_t>(i * 17);
  for (std::uint8_t i = 0; i < 8; ++i) span.span_id[i] = static_cast<std::uint8_t>(0xA0 + i);
  span.trace_flags = 1;
  {
    const runtime::TraceScope scope(runtime::make_trace_context(span));
    using Headers = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(current_trace_headers(),
              (Headers{{"traceparent", "00-00112233445566778899aabbccddeeff-a0a1a2a3a4a5a6a7-01"}}));
    span.trace_state = "vendor=1,other=2";
    span.trace_flags = 0;
    const runtime::TraceScope inner(runtime::make_trace_context(span));
    EXPECT_EQ(current_trace_headers(),
              (Headers{{"traceparent", "00-00112233445566778899aabbccddeeff-a0a1a2a3a4a5a6a7-00"},
                       {"tracestate", "vendor=1,other=2"}}));
  }
  EXPECT_TRUE(current_trace_headers().empty());
}

}  // namespace
}  // namespace velk::client

#include <gtest/gtest.h>

#include "mcp/http/transport_failure.hpp"

namespace velk::mcp {
namespace {

struct StatusCase {
  TransportFailureKind kind;
  std::string text;
  std::optional<int> carried;
  std::optional<int> status;
};

TEST(McpErrorHttpStatus, ReadsTheStatusOfEachFailureKind) {
  const std::vector<StatusCase> cases = {
      {TransportFailureKind::UnexpectedResponse, "HTTP 401 Unauthorized: token refused", {}, 401},
      {TransportFailureKind::UnexpectedResponse, "HTTP    401 Unauthorized", {}, 401},
      {TransportFailureKind::UnexpectedResponse, "HTTP \xe2\x80\x83\t401 x", {}, 401},
      {TransportFailureKind::UnexpectedResponse, "HTTP +401 Unauthorized", {}, 401},
      {TransportFailureKind::UnexpectedResponse, "http 401 Unauthorized", {}, std::nullopt},
      {TransportFailureKind::UnexpectedResponse, "HTTP 401: refused", {}, std::nullopt},
      {TransportFailureKind::UnexpectedResponse, "HTTP 99 Low", {}, std::nullopt},
      {TransportFailureKind::UnexpectedResponse, "HTTP 1000 High", {}, std::nullopt},
      {TransportFailureKind::UnexpectedResponse, "HTTP 65536 Over", {}, std::nullopt},
      {TransportFailureKind::UnexpectedResponse, "HTTP -401 Negative", {}, std::nullopt},
      {TransportFailureKind::UnexpectedResponse, "HTTP + 401", {}, std::nullopt},
      {TransportFailureKind::UnexpectedResponse, "HTTP ", {}, std::nullopt},
      {TransportFailureKind::HttpClient, "connection refused", {}, std::nullopt},
      {TransportFailureKind::HttpClient, "refused", 503, 503},
      {TransportFailureKind::HttpClient, "odd", 42, std::nullopt},
      {TransportFailureKind::SessionExpired, "HTTP 404 Not Found", {}, std::nullopt},
      {TransportFailureKind::AuthorizationRequired, "HTTP 401 Unauthorized", {}, std::nullopt},
  };
  for (const auto& [kind, text, carried, status] : cases) {
    EXPECT_EQ(mcp_error_http_status(TransportFailure(kind, text, carried)), status) << text;
  }
}

TEST(TransportFailure, APlatformFailureCarriesItsCauseAndItsDisplayText) {
  const spec::VelkError cause(spec::VelkErrorKind::Internal, "no token", Json::object());
  const TransportFailure failure = TransportFailure::platform(cause);
  EXPECT_EQ(std::string(failure.what()), cause.text());
  ASSERT_NE(failure.cause(), nullptr);
  EXPECT_EQ(failure.to_velk_error().text(), cause.text());
  EXPECT_EQ(mcp_error_http_status(failure), std::nullopt);
}

}  // namespace
}  // namespace velk::mcp

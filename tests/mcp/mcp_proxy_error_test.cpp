#include <gtest/gtest.h>

#include "mcp/http/transport_failure.hpp"
#include "mcp/jsonrpc/request_failure.hpp"
#include "mcp/proxy/mcp_proxy_error.hpp"

namespace velk::mcp {
namespace {

TEST(McpProxyError, ThePlatformsErrorAnswerPassesUnchanged) {
  const JsonRpcError answered{-32042, "tool refused", Json{{"why", Json::array({1, 2})}}};
  EXPECT_EQ(mcp_proxy_error(RequestFailure::error_answer(answered)), answered);
}

TEST(McpProxyError, EveryOtherFailureIsAnInternalErrorWithItsText) {
  const std::vector<std::pair<std::string, JsonRpcError>> cases = {
      {"closed", mcp_proxy_error(RequestFailure::transport_closed())},
      {"send", mcp_proxy_error(RequestFailure::transport_send("connection refused"))},
      {"kind", mcp_proxy_error(RequestFailure::unexpected_response_type())},
      {"timeout", mcp_proxy_error(RequestFailure::timeout("30s"))},
      {"transport", mcp_proxy_error(TransportFailure(TransportFailureKind::HttpClient, "cut"))},
  };
  const std::vector<std::string> messages = {
      "Velk server request failed: Transport closed",
      "Velk server request failed: Transport send error: connection refused",
      "Velk server request failed: Unexpected response type",
      "Velk server request failed: request timeout after 30s",
      "Velk server request failed: cut",
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(cases[i].second, (JsonRpcError{kInternalError, messages[i], std::nullopt})) << cases[i].first;
  }
}

}  // namespace
}  // namespace velk::mcp

#include <gtest/gtest.h>

#include "client/platform_call/mcp_auth_header.hpp"
#include "support/platform_peer.hpp"

namespace velk::client {
namespace {

using testing::block;
using testing::PlatformPeer;

TEST(McpAuthHeader, CarriesTheBearerTokenAndRefusesControlBytes) {
  PlatformPeer peer("platform_auth");
  const VelkClient ready = peer.client({{"VELK_ACCESS_TOKEN", "ready-token"}});
  EXPECT_EQ(block(mcp_auth_header_value(ready.token_state(), false)), "Bearer ready-token");
  EXPECT_EQ(block(mcp_auth_header_value(ready.token_state(), true)), "Bearer ready-token");

  const VelkClient broken = peer.client({{"VELK_ACCESS_TOKEN", "bad\x01token"}});
  try {
    block(mcp_auth_header_value(broken.token_state(), false));
    FAIL() << "accepted";
  } catch (const spec::VelkError& error) {
    EXPECT_EQ(error.message(), "velk header value is not valid for transport: failed to parse header value");
    EXPECT_EQ(error.details(), Json::object());
  }
}

}  // namespace
}  // namespace velk::client

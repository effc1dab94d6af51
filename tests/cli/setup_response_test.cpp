#include "cli/local_server/setup_response.hpp"

#include <gtest/gtest.h>

#include <string>

#include "cli/error/cli_error.hpp"

namespace velk::cli {
namespace {

constexpr std::string_view kV7 = "0190d9a0-1111-7000-8000-00000000000a";
constexpr std::string_view kV4 = "0190d9a0-1111-4000-8000-00000000000a";

std::string v7(std::string_view prefix, std::string_view suffix = "") {
  return std::string(prefix) + std::string(kV7) + std::string(suffix);
}

TEST(SetupResponseTest, ReadsTheTenantAndTheCredential) {
  const auto response =
      read_setup_response("migrated\nadmin_credential: velk_ak_secret \r\ntenant_id: " + std::string(kV7) + "\r\n");
  EXPECT_EQ(response.tenant_id.to_string(), kV7);
  ASSERT_TRUE(response.admin_credential);
  EXPECT_EQ(response.admin_credential->view(), "velk_ak_secret ");
}

TEST(SetupResponseTest, AcceptsEachTenantLineForm) {
  for (const std::string& output :
       {v7("tenant_id: "), v7("Tenant `acme` (", ") is active already"), v7("tenant_id: urn:uuid:"),
        v7("tenant_id: {", "}"), std::string("tenant_id: 0190d9a011117000800000000000000a")}) {
    const auto response = read_setup_response(output);
    EXPECT_EQ(response.tenant_id.to_string(), kV7) << output;
    EXPECT_FALSE(response.admin_credential) << output;
  }
}

TEST(SetupResponseTest, TheFirstCredentialLineCountsAndMayBeEmpty) {
  const auto response = read_setup_response(v7("admin_credential: \nadmin_credential: second\ntenant_id: "));
  ASSERT_TRUE(response.admin_credential);
  EXPECT_EQ(response.admin_credential->view(), "");
}

TEST(SetupResponseTest, WithoutAVersion7TenantTheResponseIsRefused) {
  for (const std::string& output :
       {std::string(""), std::string("tenant_id: ") + std::string(kV4),
        std::string("tenant_id: not-a-uuid\n") + v7("tenant_id: "), v7("Tenant `acme` ", ""),
        v7("Tenant `a (b` x (", ")"), v7(" tenant_id: "), v7("tenant_id: ", " ")}) {
    try {
      read_setup_response(output);
      ADD_FAILURE() << output;
    } catch (const CliError& error) {
      EXPECT_EQ(error.message(),
                "local server setup response failed: the installed server returned no recognizable tenant identity; "
                "check its compatible release before rerunning");
    }
  }
}

}  // namespace
}  // namespace velk::cli

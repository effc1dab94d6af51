// The default registry holds the Vertex AI and kuv clients exactly when the
// environment allows them; building sends nothing.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drune/default_registry/default_registry.hpp"
#include "support/scoped_env.hpp"

namespace velk::drune {
namespace {

using velk::testing::ScopedEnv;

class VertexKuvRegistration : public ::testing::Test {
 protected:
  void set(const std::string& name, const std::optional<std::string>& value) {
    variables_.push_back(std::make_unique<ScopedEnv>(name, value));
  }
  void SetUp() override {
    for (const char* name : {"TALVEX_API_KEY", "GOOGLE_CLOUD_PROJECT", "VERTEX_PROJECT", "GOOGLE_ACCOUNT_JSON_BASE64",
                             "GOOGLE_APPLICATION_CREDENTIALS", "GCE_METADATA_HOST"}) {
      set(name, std::nullopt);
    }
  }

  static bool has(ProviderName::Kind kind) {
    return build_default_registry().lookup(ProviderName{kind, {}}) != nullptr;
  }

  std::vector<std::unique_ptr<ScopedEnv>> variables_;
};

TEST_F(VertexKuvRegistration, KuvNeedsANonEmptyKey) {
  EXPECT_FALSE(has(ProviderName::Kind::Kuv));
  set("TALVEX_API_KEY", "");
  EXPECT_FALSE(has(ProviderName::Kind::Kuv));
  set("TALVEX_API_KEY", "key");
  EXPECT_TRUE(has(ProviderName::Kind::Kuv));
  EXPECT_EQ(build_default_registry().lookup(ProviderName{ProviderName::Kind::Kuv, {}})->name().kind,
            ProviderName::Kind::Kuv);
}

TEST_F(VertexKuvRegistration, VertexNeedsAProjectAndAUsableCredential) {
  EXPECT_FALSE(has(ProviderName::Kind::Vertex));
  set("GOOGLE_CLOUD_PROJECT", "velk-test");
  // No credential variable: the metadata server, asked only at the first call.
  EXPECT_TRUE(has(ProviderName::Kind::Vertex));
  set("GOOGLE_ACCOUNT_JSON_BASE64", "not base64!");
  EXPECT_FALSE(has(ProviderName::Kind::Vertex));
  set("GOOGLE_ACCOUNT_JSON_BASE64", "eyJhY2Nlc3NfdG9rZW4iOiJ0In0=");
  EXPECT_TRUE(has(ProviderName::Kind::Vertex));
}

}  // namespace
}  // namespace velk::drune

#include <gtest/gtest.h>

#include <string>

#include "base/record/record.hpp"
#include "client/gateway_admin/fallback_policy_records.hpp"
#include "client/gateway_admin/governance_policy_records.hpp"
#include "client/gateway_admin/model_ref.hpp"

namespace velk::client {
namespace {

TEST(ModelRefTest, TheJsonValueHoldsTheDeploymentThenTheModel) {
  const Json value = model_ref_to_json_value(ModelRef{"primary", "a b/c:d"});
  EXPECT_EQ(value.dump(), R"({"deployment":"primary","model":"a b/c:d"})");
  EXPECT_EQ(model_ref_to_json_value(ModelRef{"", ""}).dump(), R"({"deployment":"","model":""})");
}

// Every target writes the reference's JSON value: a JSON value, compact and
// indented text, YAML.
TEST(ModelRefTest, ThePoliciesWriteTheirModelReferencesAsThatValue) {
  const ModelRef ref{"primary", "gpt-4o"};
  const GatewayFallbackPolicy policy{{FallbackRule{ModelScope{ref}, {ref}}}};
  const Json written = fallback_policy_to_json_value(policy);
  EXPECT_EQ(written["rules"][0]["candidates"][0], model_ref_to_json_value(ref));
  EXPECT_EQ(written["rules"][0]["scope"]["model"]["model"], model_ref_to_json_value(ref));
  EXPECT_EQ(record::write_indented_text(ModelScope{ref}),
            "{\n  \"model\": {\n    \"deployment\": \"primary\",\n    \"model\": \"gpt-4o\"\n  }\n}");
  EXPECT_EQ(record::write_yaml(ModelScope{ref}), "model:\n  deployment: primary\n  model: gpt-4o\n");
  EXPECT_EQ(fallback_policy_from_json_value(written), policy);
}

}  // namespace
}  // namespace velk::client

#include <gtest/gtest.h>

#include <limits>

#include "base/record/record.hpp"
#include "spec/kinds/governance_specs.hpp"
#include "support/read_outcome.hpp"
#include "support/value_reader.hpp"

namespace velk::spec {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::kRead;
using velk::testing::read_value;

TEST(GovernanceSpecs, PolicyAndAuditTakeEveryDefault) {
  for (const char* text : {"{}", "[]", R"({"owner": 1, "description": null})"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(record::read_from_value<PolicySpec>(Json::parse(text)), PolicySpec{});
    EXPECT_EQ(record::read_from_value<AuditSpec>(Json::parse(text)), AuditSpec{});
  }
}

TEST(GovernanceSpecs, PolicyRules) {
  const PolicySpec spec = record::read_from_value<PolicySpec>(Json::parse(R"({
    "rules": [["no-pii", "pii == false", "block"],
              {"name": "", "expression": "x", "action": "warn", "owner": "ignored",
               "metadata": {"b": {"type": "bool", "value": true}, "a": {"type": "str", "value": "s"}}},
              ["no-pii", "pii == false", "block"]],
    "enforcement": "strict",
    "details": {"zeta": {"type": "number", "value": 1}, "alpha": {"type": "number", "value": 2}}
  })"));
  ASSERT_EQ(spec.rules.size(), 3u);
  EXPECT_EQ(spec.rules[0], (PolicyRule{"no-pii", "pii == false", "block", {}}));
  EXPECT_EQ(spec.rules[2], spec.rules[0]);
  EXPECT_EQ(spec.rules[1].name, "");
  EXPECT_EQ(spec.rules[1].metadata.begin()->first, "a");
  EXPECT_EQ(spec.enforcement, "strict");
  EXPECT_EQ(spec.details.begin()->first, "alpha");

  const auto read_rules = [](const Json& value) { return record::read_from_value<PolicySpec>(Json{{"rules", value}}); };
  expect_outcomes(read_rules, {
                                  {R"([{"name": "n"}])", "missing field `expression`"},
                                  {R"([{}])", "missing field `name`"},
                                  {R"([{"name": "n", "expression": "e"}])", "missing field `action`"},
                                  {R"([["n", "e"]])", "invalid length 2, expected struct PolicyRule with 4 elements"},
                                  {R"([["n", "e", "a", {}, 1]])", "invalid length 5, expected fewer elements in array"},
                                  {R"(["rule"])", "invalid type: string \"rule\", expected struct PolicyRule"},
                                  {R"([{"name": null, "expression": "e", "action": "a"}])",
                                   "invalid type: null, expected a string"},
                                  {"null", "invalid type: null, expected a sequence"},
                                  {R"([{"name": "n", "expression": "e", "action": "a", "metadata": null}])",
                                   "invalid type: null, expected a map"},
                              });
}

TEST(GovernanceSpecs, McpSpec) {
  const McpSpec spec = record::read_from_value<McpSpec>(Json::parse(
      R"({"server_name": "", "transport": null, "tool_refs": ["tools/search"], "scopes": ["read", "read"]})"));
  EXPECT_EQ(spec.server_name, "");
  EXPECT_FALSE(spec.transport);
  EXPECT_EQ(std::get<PathRef>(spec.tool_refs.at(0).form).path, "tools/search");
  EXPECT_EQ(spec.scopes, (std::vector<std::string>{"read", "read"}));
  expect_outcomes(
      read_value<McpSpec>,
      {
          {"{}", "missing field `server_name`"},
          {"[]", "invalid length 1, expected struct McpSpec with 6 elements"},
          {R"(["about"])", "invalid length 1, expected struct McpSpec with 6 elements"},
          {R"([null, "srv"])", kRead},
          {R"({"server_name": null})", "invalid type: null, expected a string"},
          {R"({"server_name": "s", "tool_refs": null})", "invalid type: null, expected a sequence"},
          {R"({"server_name": "s", "scopes": [5]})", "invalid type: integer `5`, expected a string"},
          {R"({"server_name": "s", "tool_refs": [7]})", "data did not match any variant of untagged enum Ref"},
          {"\"srv\"", "invalid type: string \"srv\", expected struct McpSpec"},
      });
}

TEST(GovernanceSpecs, AuditReferences) {
  const AuditSpec spec = record::read_from_value<AuditSpec>(Json::parse(R"({
    "subject_refs": [{"kind": "Model", "name": "churn-model", "version": "1.2.0"}],
    "evidence_refs": ["reports/q1.json", {"sibling": ["Data", "rows", "0.1.0"]}]
  })"));
  EXPECT_EQ(std::get<CardRef>(spec.subject_refs.at(0).form).version.text(), "1.2.0");
  EXPECT_TRUE(spec.policy_refs.empty());
  EXPECT_EQ(std::get<SiblingRef>(spec.evidence_refs.at(1).form).sibling.kind, CardKind::Data);
  expect_outcomes(read_value<AuditSpec>,
                  {
                      // The identifier rule's own message is not reported for a reference.
                      {R"({"subject_refs": [{"kind": "Model", "name": "Churn", "version": "1.2.0"}]})",
                       "data did not match any variant of untagged enum Ref"},
                      {R"({"policy_refs": {}})", "invalid type: map, expected a sequence"},
                      {R"([null, [], [], [], {}, 1])", "invalid length 6, expected fewer elements in array"},
                  });
}

TEST(GovernanceSpecs, ArtifactSpec) {
  const ArtifactSpec full = record::read_from_value<ArtifactSpec>(Json::parse(R"({
    "artifact_kind": "model-weights", "artifact_uris": ["s3://b/k", ""], "content_type": "application/zip",
    "size_bytes": 18446744073709551615, "integrity": "sha256:00", "schema_ref": "schemas/a.json",
    "framework_adapter": {"name": "torch", "version": "latest"}, "external_uri": "https://x",
    "metadata": {"k": {"type": "str", "value": "v"}}
  })"));
  EXPECT_EQ(full.size_bytes, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(full.framework_adapter, (FrameworkAdapterRef{"torch", "latest", {}}));
  EXPECT_EQ(std::get<PathRef>(full.schema_ref->form).path, "schemas/a.json");
  EXPECT_EQ(full.artifact_uris.size(), 2u);

  ArtifactSpec onnx;
  onnx.artifact_kind = "onnx";
  EXPECT_EQ(record::read_from_value<ArtifactSpec>(Json::parse(R"(["onnx"])")), onnx);
  ArtifactSpec empty_file;
  empty_file.artifact_kind = "k";
  empty_file.size_bytes = 0;
  EXPECT_EQ(record::read_from_value<ArtifactSpec>(Json::parse(R"({"artifact_kind": "k", "size_bytes": 0,
                                                      "framework_adapter": null, "schema_ref": null})")),
            empty_file);
  expect_outcomes(
      read_value<ArtifactSpec>,
      {
          {"{}", "missing field `artifact_kind`"},
          {"[]", "invalid length 0, expected struct ArtifactSpec with 9 elements"},
          {R"({"artifact_kind": "k", "size_bytes": -1})", "invalid value: integer `-1`, expected u64"},
          {R"({"artifact_kind": "k", "size_bytes": 1.0})", "invalid type: floating point `1.0`, expected u64"},
          {R"({"artifact_kind": "k", "size_bytes": 1e3})", "invalid type: floating point `1000.0`, expected u64"},
          {R"({"artifact_kind": "k", "size_bytes": "1024"})", "invalid type: string \"1024\", expected u64"},
          {R"({"artifact_kind": "k", "framework_adapter": {"name": "n"}})", "missing field `version`"},
          {R"({"artifact_kind": "k", "framework_adapter": {}})", "missing field `name`"},
          {R"({"artifact_kind": "k", "framework_adapter": ["n"]})",
           "invalid length 1, expected struct FrameworkAdapterRef with 3 elements"},
          {R"({"artifact_kind": "k", "framework_adapter": "torch"})",
           "invalid type: string \"torch\", expected struct FrameworkAdapterRef"},
          {R"({"artifact_kind": "k", "schema_ref": 1})", "data did not match any variant of untagged enum Ref"},
          {R"({"artifact_kind": "k", "metadata": {"a": {"type": "str", "value": 1}}})",
           "invalid type: integer `1`, expected a string"},
          {"true", "invalid type: boolean `true`, expected struct ArtifactSpec"},
      });
}

}  // namespace
}  // namespace velk::spec

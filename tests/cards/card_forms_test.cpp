// The shared card forms check over envelopes and the kinds whose specs the
// envelope layer writes itself.

#include <gtest/gtest.h>

#include "cards/envelope_readers.hpp"
#include "support/card_forms.hpp"

namespace velk::cards {
namespace {

using spec::CardKind;

spec::CardSpec spec_of(CardKind kind, const char* json) { return spec::deserialize_card_spec(kind, Json::parse(json)); }

TEST(CardForms, SmallKindsThroughEveryForm) {
  velk::testing::expect_spec_forms({
      {CardKind::Experiment, spec_of(CardKind::Experiment, "{}")},
      {CardKind::Experiment, spec_of(CardKind::Experiment, R"({
         "experiment_type": "ab", "description": "two\nlines\n",
         "target_refs": [{"kind": "Model", "name": "churn", "version": "1.0.0"}, "../m/card.yaml"],
         "default_parameters": {"zeta": {"type": "json", "value": {"z": 1, "a": [true, null]}},
                                "alpha": {"type": "int", "value": -3}, "lr": {"type": "float", "value": 0.001},
                                "name": {"type": "str", "value": "yes"}, "on": {"type": "bool", "value": false}},
         "run_refs": [{"uid": "r1", "kind": {"type": "external", "value": "nightly"}, "space": "acme",
                       "labels": {"b": "2", "a": "0123"}}],
         "summary_metrics": [{"name": "auc", "value": 1e16, "step": -1, "timestamp": "2025-01-02T03:04:05.5Z",
                              "created_at": "2025-01-02T03:04:05.000000001Z", "is_eval": true}],
         "best_run_ref": {"uid": "r1", "kind": {"type": "training"}},
         "card_refs": [{"sibling": {"kind": "Data", "name": "rows", "version": "2.0.0"}}],
         "details": {"k": {"type": "list", "value": [{"type": "number", "value": 1.5},
                                                     {"type": "object", "value": {"b": {"type": "bool", "value": true}}}]}}
       })")},
      {CardKind::Policy, spec_of(CardKind::Policy, R"({"rules": [{"name": "r", "expression": "x > 1", "action": "deny",
                                        "metadata": {"n": {"type": "str", "value": "null"}}}],
                            "enforcement": "hard", "details": {"a": {"type": "str", "value": ""}}})")},
      {CardKind::Mcp, spec_of(CardKind::Mcp, R"({"server_name": "tools"})")},
      {CardKind::Mcp, spec_of(CardKind::Mcp, R"({"description": "d", "server_name": "tools", "transport": "stdio",
                         "tool_refs": ["t.yaml"], "scopes": ["read", "write"]})")},
      {CardKind::Audit,
       spec_of(CardKind::Audit, R"({"subject_refs": ["a"], "policy_refs": ["b"], "evidence_refs": ["c"]})")},
      {CardKind::Artifact,
       spec_of(CardKind::Artifact, R"({"artifact_kind": "weights", "artifact_uris": ["s3://b/k"], "content_type": "x",
                              "size_bytes": 18446744073709551615, "integrity": "sha256:ab",
                              "schema_ref": {"kind": "Data", "name": "rows", "version": "1.0.0",
                                             "space": "acme", "uid": "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"},
                              "framework_adapter": {"name": "torch", "version": "2.1",
                                                    "config": {"x": {"type": "number", "value": 2.0}}},
                              "external_uri": "https://e", "metadata": {"m": {"type": "bool", "value": false}}})")},
  });
}

}  // namespace
}  // namespace velk::cards

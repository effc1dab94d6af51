// Every spec written by its declaration reads back unchanged.

#include <gtest/gtest.h>

#include "base/record/record.hpp"
#include "spec/kinds/experiment_spec.hpp"
#include "spec/kinds/governance_specs.hpp"
#include "spec/kinds/operator_spec.hpp"
#include "spec/kinds/source_spec.hpp"
#include "spec/kinds/trigger_spec.hpp"
#include "spec/prompt/portable_message.hpp"

namespace velk::spec {
namespace {

template <typename T>
void expect_round_trip(std::string_view text) {
  SCOPED_TRACE(std::string(text));
  const T first = record::read_from_value<T>(Json::parse(text));
  const Json written = record::write_value(first);
  EXPECT_EQ(record::read_from_value<T>(written), first) << written.dump();
}

TEST(SpecRoundTrip, WrittenSpecsReadBack) {
  expect_round_trip<ExperimentSpec>(R"({
    "experiment_type": "t", "description": "d", "target_refs": ["p", {"sibling": ["Model", "mmm", "1.0.0"]}],
    "default_parameters": {"a": {"type": "json", "value": {"z": [1, "x"]}}, "b": {"type": "float", "value": 0.5}},
    "run_refs": [{"uid": "u", "kind": {"type": "training"}, "space": "sss", "labels": {"k": "v"}},
                 {"uid": "w", "kind": {"type": "external", "value": "x"}}],
    "summary_metrics": [{"name": "m", "value": -1.5, "step": -2, "timestamp": "2025-01-02T03:04:05.5+01:00",
                         "created_at": "1999-12-31T23:59:59Z", "is_eval": true}],
    "best_run_ref": {"uid": "u", "kind": {"type": "remediation"}},
    "details": {"n": {"type": "list", "value": [{"type": "str", "value": "s"}]}}})");
  expect_round_trip<PolicySpec>(
      R"({"description": "d", "rules": [["n", "e", "a", {"k": {"type": "bool", "value": false}}]],
                                     "enforcement": "x"})");
  expect_round_trip<McpSpec>(R"({"server_name": "s", "transport": "stdio", "tool_refs": ["t"], "scopes": ["a"]})");
  expect_round_trip<AuditSpec>(R"({"policy_refs": [{"kind": "Policy", "name": "ppp", "version": "2.0.0"}]})");
  expect_round_trip<ArtifactSpec>(R"({"artifact_kind": "k", "size_bytes": 12, "schema_ref": "s.json",
                                       "framework_adapter": ["n", "v", {"c": {"type": "number", "value": 1}}]})");
  expect_round_trip<TriggerSpec>(R"({"description": "d", "kind": "schedule", "cron": "* * * * *", "tz": "UTC"})");
  expect_round_trip<TriggerSpec>(R"({"kind": "observations_ready"})");
  expect_round_trip<OperatorSpec>(R"({"kind": "http", "method": "patch", "url": "u", "headers": {"a": "b"},
                                       "body": [1, {"x": null}], "auth": {"scheme": "basic", "connection": "ccc"},
                                       "timeout_seconds": 5, "expect_status": 204,
                                       "budget": {"max_wall_seconds": 1, "max_tool_calls": 2}})");
  expect_round_trip<OperatorSpec>(R"({"description": "d", "kind": "notify",
                                       "channel": ["pager_duty", "ccc", "r", "error", "s", "k"]})");
  expect_round_trip<SourceSpec>(R"({"description": "d", "defaults": {"a": {"type": "str", "value": "b"}},
                                     "source": {"kind": "object_store", "uri": "u", "format": "csv",
                                                "auth": {"scheme": "multi_env", "vars": {"b": "B", "a": "A"}}}})");
  expect_round_trip<SourceSpec>(R"({"source": {"kind": "sql_warehouse", "connection": {"vendor": "snowflake",
      "account": "a", "warehouse": "w", "database": "d", "role": "r", "auth": {"scheme": "secret_store",
      "provider": "p", "name": "n"}}}})");
  expect_round_trip<SourceSpec>(R"({"source": {"kind": "metrics", "connection": {"vendor": "datadog", "site": "s",
      "api_scopes": ["x"], "auth": {"scheme": "basic", "username": "u", "password_env": "P"}}}})");
  expect_round_trip<SourceSpec>(R"({"source": {"kind": "logs", "connection": {"vendor": "elasticsearch",
      "endpoint": "e", "index": "i", "auth": {"scheme": "env", "env": "E"}}}})");
  expect_round_trip<SourceSpec>(
      R"({"source": {"kind": "traces", "connection": {"vendor": "datadog_apm", "site": "s"}}})");
  expect_round_trip<std::vector<PortableMessage>>(R"([{"role": "assistant", "content": [{"type": "document",
      "source": {"type": "file", "uri": "f", "mime_type": "application/pdf"}}]}, {"role": "user", "content": "hi"}])");
}

}  // namespace
}  // namespace velk::spec

// The written layouts of Trigger and Operator specs: one flat object, the
// kind's members after its tag, the budget last.

#include <gtest/gtest.h>

#include <string>

#include "base/record/record.hpp"
#include "spec/kinds/operator_spec.hpp"
#include "spec/kinds/trigger_spec.hpp"
#include "support/card_forms.hpp"
#include "written_layout.hpp"

namespace velk::spec {
namespace {

using velk::testing::expect_reads_back;
using velk::testing::expect_spec_forms;
using velk::testing::expect_written_layout;

template <typename T>
T layout_spec_from(const char* text) {
  return record::read_from_value<T>(Json::parse(text));
}

struct LayoutCase {
  const char* input;
  const char* layout;
};

constexpr const char* kMaximalTrigger =
    R"({"tz": "Europe/Paris", "cron": "0 2 * * *", "kind": "schedule", "description": "Nightly run"})";

constexpr const char* kMaximalHttpOperator = R"({
  "budget": {"max_tool_calls": 3, "max_wall_seconds": 60},
  "expect_status": 202, "timeout_seconds": 30,
  "auth": {"connection": "ops-hook", "name": "X-Api-Key", "scheme": "header"},
  "body": {"z": 1, "a": [true, null, {"y": 2, "x": 1}]},
  "headers": {"b-h": "2", "A-h": "1"},
  "url": "https://hooks.example.test/run", "method": "post", "kind": "http", "description": "Call the hook"})";

constexpr const char* kMaximalNotifyOperator = R"({
  "budget": {},
  "channel": {"dedup_key": "quality", "summary": "Quality dropped", "severity": "warning", "route": "R1",
              "connection": "ops-pager", "kind": "pager_duty"},
  "kind": "notify", "description": "Page on-call"})";

TEST(TriggerLayout, Kinds) {
  const LayoutCase cases[] = {
      {kMaximalTrigger, R"({"description":"Nightly run","kind":"schedule","cron":"0 2 * * *","tz":"Europe/Paris"})"},
      {R"({"cron": "0 * * * *", "kind": "schedule", "tz": null})", R"({"kind":"schedule","cron":"0 * * * *"})"},
      {R"({"kind": "observations_ready", "description": "On data"})",
       R"({"description":"On data","kind":"observations_ready"})"},
      {R"({"kind": 1})", R"({"kind":"observations_ready"})"},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.input);
    const auto spec = layout_spec_from<TriggerSpec>(c.input);
    expect_written_layout(spec, c.layout);
    expect_reads_back(spec);
    EXPECT_EQ(trigger_spec_to_json_value(spec).dump(), c.layout);
  }
}

TEST(OperatorLayout, MaximalSpecs) {
  const LayoutCase cases[] = {
      {kMaximalHttpOperator,
       R"({"description":"Call the hook","kind":"http","method":"post","url":"https://hooks.example.test/run",)"
       R"("headers":{"A-h":"1","b-h":"2"},"body":{"z":1,"a":[true,null,{"y":2,"x":1}]},)"
       R"("auth":{"scheme":"header","name":"X-Api-Key","connection":"ops-hook"},)"
       R"("timeout_seconds":30,"expect_status":202,"budget":{"max_wall_seconds":60,"max_tool_calls":3}})"},
      {kMaximalNotifyOperator,
       R"({"description":"Page on-call","kind":"notify","channel":{"kind":"pager_duty","connection":"ops-pager",)"
       R"("route":"R1","severity":"warning","summary":"Quality dropped","dedup_key":"quality"},"budget":{}})"},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.input);
    const auto spec = layout_spec_from<OperatorSpec>(c.input);
    expect_written_layout(spec, c.layout);
    expect_reads_back(spec);
    EXPECT_EQ(operator_spec_to_json_value(spec).dump(), c.layout);
  }
}

TEST(OperatorLayout, VariantsAndLeftOutMembers) {
  const LayoutCase cases[] = {
      {R"({"url": "u", "method": "delete", "kind": "http", "headers": {}, "body": null, "auth": null})",
       R"({"kind":"http","method":"delete","url":"u"})"},
      {R"({"kind": "http", "method": "get", "url": "u", "timeout_seconds": 0, "expect_status": 65535,
           "auth": {"connection": "ops-hook", "scheme": "bearer"}})",
       R"({"kind":"http","method":"get","url":"u","auth":{"scheme":"bearer","connection":"ops-hook"},)"
       R"("timeout_seconds":0,"expect_status":65535})"},
      {R"({"kind": "http", "method": "put", "url": "u", "auth": {"connection": "ops-hook", "scheme": "basic"},
           "body": "text", "timeout_seconds": 4294967295})",
       R"({"kind":"http","method":"put","url":"u","body":"text","auth":{"scheme":"basic","connection":"ops-hook"},)"
       R"("timeout_seconds":4294967295})"},
      {R"({"kind": "http", "method": "patch", "url": "u", "budget": {"max_tool_calls": 7}})",
       R"({"kind":"http","method":"patch","url":"u","budget":{"max_tool_calls":7}})"},
      {R"({"channel": {"text": "t", "channel_id": "C1", "connection": "ops-slack", "kind": "slack"}, "kind": "notify"})",
       R"({"kind":"notify","channel":{"kind":"slack","connection":"ops-slack","channel_id":"C1","text":"t"}})"},
      {R"({"kind": "notify", "channel": {"kind": "pager_duty", "connection": "ops-pager", "route": "r",
           "severity": "critical", "summary": "s", "dedup_key": null}})",
       R"({"kind":"notify","channel":{"kind":"pager_duty","connection":"ops-pager","route":"r",)"
       R"("severity":"critical","summary":"s"}})"},
      {R"({"kind": "notify", "channel": ["pager_duty", "ops-pager", "r", "info", "s"]})",
       R"({"kind":"notify","channel":{"kind":"pager_duty","connection":"ops-pager","route":"r",)"
       R"("severity":"info","summary":"s"}})"},
      {R"({"kind": "notify", "channel": ["pager_duty", "ops-pager", "r", "error", "s"]})",
       R"({"kind":"notify","channel":{"kind":"pager_duty","connection":"ops-pager","route":"r",)"
       R"("severity":"error","summary":"s"}})"},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.input);
    const auto spec = layout_spec_from<OperatorSpec>(c.input);
    expect_written_layout(spec, c.layout);
    expect_reads_back(spec);
  }
}

// The key y of the body is one of YAML 1.1's boolean words: quoted.
TEST(TriggerOperatorLayout, MaximalSpecsInYaml) {
  EXPECT_EQ(record::write_yaml(layout_spec_from<TriggerSpec>(kMaximalTrigger)),
            "description: Nightly run\n"
            "kind: schedule\n"
            "cron: 0 2 * * *\n"
            "tz: Europe/Paris\n");
  EXPECT_EQ(record::write_yaml(layout_spec_from<OperatorSpec>(kMaximalHttpOperator)),
            "description: Call the hook\n"
            "kind: http\n"
            "method: post\n"
            "url: https://hooks.example.test/run\n"
            "headers:\n"
            "  A-h: '1'\n"
            "  b-h: '2'\n"
            "body:\n"
            "  z: 1\n"
            "  a:\n"
            "  - true\n"
            "  - null\n"
            "  - 'y': 2\n"
            "    x: 1\n"
            "auth:\n"
            "  scheme: header\n"
            "  name: X-Api-Key\n"
            "  connection: ops-hook\n"
            "timeout_seconds: 30\n"
            "expect_status: 202\n"
            "budget:\n"
            "  max_wall_seconds: 60\n"
            "  max_tool_calls: 3\n");
  EXPECT_EQ(record::write_yaml(layout_spec_from<OperatorSpec>(kMaximalNotifyOperator)),
            "description: Page on-call\n"
            "kind: notify\n"
            "channel:\n"
            "  kind: pager_duty\n"
            "  connection: ops-pager\n"
            "  route: R1\n"
            "  severity: warning\n"
            "  summary: Quality dropped\n"
            "  dedup_key: quality\n"
            "budget: {}\n");
}

TEST(TriggerOperatorLayout, CardsThroughEveryForm) {
  expect_spec_forms({{CardKind::Trigger, layout_spec_from<TriggerSpec>(kMaximalTrigger)},
                     {CardKind::Trigger, layout_spec_from<TriggerSpec>(R"({"kind": "observations_ready"})")},
                     {CardKind::Operator, layout_spec_from<OperatorSpec>(kMaximalHttpOperator)},
                     {CardKind::Operator, layout_spec_from<OperatorSpec>(kMaximalNotifyOperator)}});
}

}  // namespace
}  // namespace velk::spec

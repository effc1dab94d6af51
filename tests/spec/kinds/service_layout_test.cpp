// The written layout of Service specs: member order, what is left out, and
// inline Triggers and Operators of bindings in their own spec layouts.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "base/record/record.hpp"
#include "spec/kinds/service_spec.hpp"
#include "support/card_forms.hpp"
#include "written_layout.hpp"

namespace velk::spec {
namespace {

using velk::testing::expect_reads_back;
using velk::testing::expect_spec_forms;
using velk::testing::expect_written_layout;

// Every member set, each object's members given out of order.
constexpr const char* kMaximalService = R"({
  "metadata": {"team": {"type": "str", "value": "risk"}},
  "lock_hash": "sha256:lock",
  "content_hash": "sha256:content",
  "credential_refs": [{"name": "default", "provider": "openai"}],
  "service_config": {"retries": {"type": "number", "value": 3}, "debug": {"type": "bool", "value": false}},
  "runtime": {"policy": {"runtime_hooks": true}, "config": {"workers": {"type": "number", "value": 2.5}},
              "strict": false, "mode": "in_process", "framework": "fastapi", "kind": "api"},
  "deployment": {"zones": {"type": "list", "value": [{"type": "str", "value": "eu"}]},
                 "limits": {"type": "object", "value": {"b": {"type": "bool", "value": true},
                                                        "a": {"type": "list", "value": []}}}},
  "entry_point": "app:main",
  "tables": [{"schema": {"type": "object", "properties": {"score": {"type": "number"}}}, "name": "scores"}],
  "verified_by": [{
    "on_failure": [{"kind": "Operator", "name": "pager", "version": "1.0.0"},
                   {"channel": {"text": "Quality dropped", "channel_id": "C42", "connection": "ops-slack",
                                "kind": "slack"},
                    "kind": "notify", "description": "Tell the team"},
                   "operators/page.yaml"],
    "runs_on": {"tz": "UTC", "cron": "0 2 * * *", "kind": "schedule", "description": "Nightly"},
    "verifier": {"uid": "01890a5d-ac96-774b-bcce-b302099a8057", "space": "team", "version": "1.0.0",
                 "name": "quality", "kind": "Verifier"}}],
  "components": [{
    "credential_refs": [{"name": "scorer", "provider": "anthropic"}],
    "config": {"threads": {"type": "number", "value": 4}},
    "source": {"kind": "python", "path": "src/scorer"},
    "verified_by": [{"verifier": {"sibling": {"version": "1.0.0", "name": "quality", "kind": "Verifier"}}}],
    "ref": {"version": "2.0.0", "name": "scorer", "kind": "Model"},
    "alias": "scorer"}],
  "service_type": "api",
  "description": "Scores loans"
})";

constexpr const char* kMaximalServiceLayout =
    R"({"description":"Scores loans","service_type":"api",)"
    R"("components":[{"alias":"scorer","ref":{"kind":"Model","name":"scorer","version":"2.0.0"},)"
    R"("verified_by":[{"verifier":{"sibling":{"kind":"Verifier","name":"quality","version":"1.0.0"}}}],)"
    R"("source":{"path":"src/scorer","kind":"python"},"config":{"threads":{"type":"number","value":4.0}},)"
    R"("credential_refs":[{"provider":"anthropic","name":"scorer"}]}],)"
    R"("verified_by":[{"verifier":{"kind":"Verifier","name":"quality","version":"1.0.0","space":"team",)"
    R"("uid":"01890a5d-ac96-774b-bcce-b302099a8057"},)"
    R"("runs_on":{"description":"Nightly","kind":"schedule","cron":"0 2 * * *","tz":"UTC"},)"
    R"("on_failure":[{"kind":"Operator","name":"pager","version":"1.0.0"},)"
    R"({"description":"Tell the team","kind":"notify","channel":{"kind":"slack","connection":"ops-slack",)"
    R"("channel_id":"C42","text":"Quality dropped"}},"operators/page.yaml"]}],)"
    R"("tables":[{"name":"scores","schema":{"type":"object","properties":{"score":{"type":"number"}}}}],)"
    R"("entry_point":"app:main",)"
    R"("deployment":{"limits":{"type":"object","value":{"a":{"type":"list","value":[]},)"
    R"("b":{"type":"bool","value":true}}},"zones":{"type":"list","value":[{"type":"str","value":"eu"}]}},)"
    R"("runtime":{"kind":"api","framework":"fastapi","mode":"in_process","strict":false,)"
    R"("config":{"workers":{"type":"number","value":2.5}},"policy":{"runtime_hooks":true}},)"
    R"("service_config":{"debug":{"type":"bool","value":false},"retries":{"type":"number","value":3.0}},)"
    R"("credential_refs":[{"provider":"openai","name":"default"}],)"
    R"("content_hash":"sha256:content","lock_hash":"sha256:lock",)"
    R"("metadata":{"team":{"type":"str","value":"risk"}}})";

ServiceSpec service_from(const char* text) { return record::read_from_value<ServiceSpec>(Json::parse(text)); }

TEST(ServiceLayout, MaximalSpecInMemberOrder) {
  const ServiceSpec spec = service_from(kMaximalService);
  expect_written_layout(spec, kMaximalServiceLayout);
  expect_reads_back(spec);
}

TEST(ServiceLayout, EmptyAndAbsentMembersAreLeftOut) {
  const struct {
    const char* input;
    const char* layout;
  } cases[] = {
      {R"({"components": [], "verified_by": [], "tables": [], "deployment": {}, "service_config": {},
           "credential_refs": [], "metadata": {}, "runtime": null, "description": null})",
       "{}"},
      {R"({"components": [{"alias": "bot", "ref": "cards/bot.yaml", "verified_by": [], "config": {},
                           "credential_refs": [], "source": null}]})",
       R"({"components":[{"alias":"bot","ref":"cards/bot.yaml"}]})"},
      {R"({"runtime": {"kind": "mcp", "config": {}}})", R"({"runtime":{"kind":"mcp"}})"},
      {R"({"runtime": {"kind": "agent", "policy": {}}})",
       R"({"runtime":{"kind":"agent","policy":{"runtime_hooks":false}}})"},
      {R"({"verified_by": [{"verifier": "v.yaml", "runs_on": null, "on_failure": []}]})",
       R"({"verified_by":[{"verifier":"v.yaml"}]})"},
      {R"({"verified_by": [{"verifier": "v.yaml", "runs_on": {"description": "d", "kind": "observations_ready"}}]})",
       R"({"verified_by":[{"verifier":"v.yaml","runs_on":{"description":"d","kind":"observations_ready"}}]})"},
      {R"({"tables": [{"name": "raw", "schema": null}]})", R"({"tables":[{"name":"raw","schema":null}]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const ServiceSpec spec = service_from(c.input);
    expect_written_layout(spec, c.layout);
    expect_reads_back(spec);
  }
}

TEST(ServiceLayout, DetailMapValues) {
  // Keys in byte order; numbers as floats; not-finite numbers as null.
  ServiceSpec spec;
  spec.metadata = {
      {"a9", NonSecretValue{std::numeric_limits<double>::infinity()}},
      {"a10", NonSecretValue{1e16}},
      {"B", NonSecretValue{std::numeric_limits<double>::quiet_NaN()}},
      {"list", NonSecretValue{std::vector<NonSecretValue>{NonSecretValue{std::string("x")}, NonSecretValue{0.1}}}},
      {"object", NonSecretValue{std::map<std::string, NonSecretValue>{}}}};
  expect_written_layout(spec, R"({"metadata":{"B":{"type":"number","value":null},)"
                              R"("a10":{"type":"number","value":1e+16},"a9":{"type":"number","value":null},)"
                              R"("list":{"type":"list","value":[{"type":"str","value":"x"},)"
                              R"({"type":"number","value":0.1}]},"object":{"type":"object","value":{}}}})");
}

TEST(ServiceLayout, CardsThroughEveryForm) {
  expect_spec_forms({{CardKind::Service, service_from(kMaximalService)},
                     {CardKind::Service, ServiceSpec{}},
                     {CardKind::Service, service_from(R"({"runtime": {"kind": "mcp"}, "tables": [
                                                           {"name": "t", "schema": {"x": [], "y": {}}}]})")}});
}

}  // namespace
}  // namespace velk::spec

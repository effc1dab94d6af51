// The spec writer: the Experiment, Policy, Mcp, Audit and Artifact specs in
// their written layouts, references, free-form values and the failures that
// end a write. Expected texts are written out by hand.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "base/failure/write_error.hpp"
#include "base/record/record.hpp"
#include "base/yaml/emitter.hpp"
#include "drune/embeddings/openai_embeddings_request.hpp"
#include "spec/card/card_spec.hpp"
#include "support/card_forms.hpp"

namespace velk::spec {
namespace {

CardSpec written_spec_of(CardKind kind, const char* json) { return deserialize_card_spec(kind, Json::parse(json)); }

std::string compact_text_of(const CardSpec& spec) {
  std::string out;
  write_card_spec_json(spec, out);
  return out;
}

// Each spec is read from members given out of order; the text lists them
// in the written order.
TEST(CardSpecWriter, MaximalSpecsInWrittenMemberOrder) {
  struct Case {
    CardKind kind;
    const char* given;
    const char* written;
  };
  const Case cases[] = {
      {CardKind::Experiment,
       R"({"details": {"k": {"type": "list", "value": [{"type": "number", "value": 1.5}, {"type": "str", "value": "x"}]}},
           "card_refs": [{"sibling": {"kind": "Data", "name": "rows", "version": "2.0.0"}}],
           "best_run_ref": {"kind": {"type": "training"}, "uid": "r2"},
           "summary_metrics": [{"is_eval": true, "created_at": "2025-01-02T04:04:05.000001+01:00",
                                "timestamp": "2025-01-02T03:04:05.5Z", "step": -1, "value": 1e16, "name": "auc"}],
           "run_refs": [{"labels": {"b": "2", "a": "1"}, "space": "acme", "kind": {"value": "nightly", "type": "external"},
                         "uid": "r1"}],
           "default_parameters": {"b": {"type": "json", "value": {"z": 1, "a": [true, null]}},
                                  "a": {"type": "float", "value": 0.001}, "B": {"type": "int", "value": -3}},
           "target_refs": [{"kind": "Model", "name": "churn", "version": "1.0.0"}, "../m/card.yaml"],
           "description": "d", "experiment_type": "ab"})",
       R"({"experiment_type":"ab","description":"d",)"
       R"("target_refs":[{"kind":"Model","name":"churn","version":"1.0.0"},"../m/card.yaml"],)"
       R"("default_parameters":{"B":{"type":"int","value":-3},"a":{"type":"float","value":0.001},)"
       R"("b":{"type":"json","value":{"z":1,"a":[true,null]}}},)"
       R"("run_refs":[{"uid":"r1","kind":{"type":"external","value":"nightly"},"space":"acme","labels":{"a":"1","b":"2"}}],)"
       R"("summary_metrics":[{"name":"auc","value":1e+16,"step":-1,"timestamp":"2025-01-02T03:04:05.500Z",)"
       R"("created_at":"2025-01-02T03:04:05.000001Z","is_eval":true}],)"
       R"("best_run_ref":{"uid":"r2","kind":{"type":"training"}},)"
       R"("card_refs":[{"sibling":{"kind":"Data","name":"rows","version":"2.0.0"}}],)"
       R"("details":{"k":{"type":"list","value":[{"type":"number","value":1.5},{"type":"str","value":"x"}]}}})"},
      {CardKind::Policy,
       R"({"details": {"a": {"type": "str", "value": "v"}}, "enforcement": "hard",
           "rules": [{"metadata": {"n": {"type": "bool", "value": true}}, "action": "deny", "expression": "x > 1",
                      "name": "r"}, {"name": "s", "expression": "y", "action": "warn"}],
           "description": "p"})",
       R"({"description":"p","rules":[{"name":"r","expression":"x > 1","action":"deny",)"
       R"("metadata":{"n":{"type":"bool","value":true}}},{"name":"s","expression":"y","action":"warn"}],)"
       R"("enforcement":"hard","details":{"a":{"type":"str","value":"v"}}})"},
      {CardKind::Mcp,
       R"({"details": {"a": {"type": "number", "value": 2}}, "scopes": ["read", "write"], "tool_refs": ["t.yaml"],
           "transport": "stdio", "server_name": "tools", "description": "d"})",
       R"({"description":"d","server_name":"tools","transport":"stdio","tool_refs":["t.yaml"],)"
       R"("scopes":["read","write"],"details":{"a":{"type":"number","value":2.0}}})"},
      {CardKind::Audit,
       R"({"details": {"x": {"type": "object", "value": {"b": {"type": "bool", "value": false},
                                                         "a": {"type": "str", "value": "1"}}}},
           "evidence_refs": ["c"], "policy_refs": [{"kind": "Policy", "name": "pol", "version": "1.0.0"}],
           "subject_refs": ["a"], "description": "d"})",
       R"({"description":"d","subject_refs":["a"],"policy_refs":[{"kind":"Policy","name":"pol","version":"1.0.0"}],)"
       R"("evidence_refs":["c"],"details":{"x":{"type":"object","value":{"a":{"type":"str","value":"1"},)"
       R"("b":{"type":"bool","value":false}}}}})"},
      {CardKind::Artifact,
       R"({"metadata": {"m": {"type": "bool", "value": false}}, "external_uri": "https://e",
           "framework_adapter": {"config": {"x": {"type": "number", "value": 2.5}}, "version": "2.1", "name": "torch"},
           "schema_ref": {"uid": "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b", "space": "acme", "version": "1.0.0",
                          "name": "rows", "kind": "Data"},
           "integrity": "sha256:ab", "size_bytes": 18446744073709551615, "content_type": "application/x",
           "artifact_uris": ["s3://b/k"], "artifact_kind": "weights"})",
       R"({"artifact_kind":"weights","artifact_uris":["s3://b/k"],"content_type":"application/x",)"
       R"("size_bytes":18446744073709551615,"integrity":"sha256:ab",)"
       R"("schema_ref":{"kind":"Data","name":"rows","version":"1.0.0","space":"acme",)"
       R"("uid":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"},)"
       R"("framework_adapter":{"name":"torch","version":"2.1","config":{"x":{"type":"number","value":2.5}}},)"
       R"("external_uri":"https://e","metadata":{"m":{"type":"bool","value":false}}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(card_kind_name(c.kind)));
    const CardSpec spec = written_spec_of(c.kind, c.given);
    EXPECT_EQ(compact_text_of(spec), c.written);
    // The value lists the same members in the same order.
    EXPECT_EQ(card_spec_to_json_value(spec).dump(), Json::parse(c.written).dump());
  }
}

TEST(CardSpecWriter, EmptyAndMinimalSpecs) {
  struct Case {
    CardKind kind;
    const char* given;
    const char* written;
  };
  const Case cases[] = {
      {CardKind::Experiment, R"({"target_refs": [], "card_refs": [], "details": {}})", "{}"},
      {CardKind::Policy, R"({"rules": []})", "{}"},
      {CardKind::Audit, "{}", "{}"},
      {CardKind::Mcp, R"({"server_name": "tools", "tool_refs": [], "scopes": []})", R"({"server_name":"tools"})"},
      {CardKind::Artifact, R"({"artifact_kind": "onnx", "size_bytes": 0})",
       R"({"artifact_kind":"onnx","size_bytes":0})"},
      {CardKind::Policy, R"({"rules": [{"name": "r", "expression": "e", "action": "a", "metadata": {}}]})",
       R"({"rules":[{"name":"r","expression":"e","action":"a"}]})"},
      {CardKind::Experiment, R"({"summary_metrics": [{"name": "m", "value": 0}]})",
       R"({"summary_metrics":[{"name":"m","value":0.0,"is_eval":false}]})"},
      {CardKind::Experiment, R"({"run_refs": [{"uid": "r", "kind": {"type": "drift_check"}, "labels": {}}]})",
       R"({"run_refs":[{"uid":"r","kind":{"type":"drift_check"}}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    const CardSpec spec = written_spec_of(c.kind, c.given);
    EXPECT_EQ(compact_text_of(spec), c.written);
    EXPECT_EQ(card_spec_to_json_value(spec).dump(), c.written);
  }
  EXPECT_EQ(write_spec_yaml(written_spec_of(CardKind::Experiment, "{}")), "{}\n");
  const CardSpec empty_audit = written_spec_of(CardKind::Audit, "{}");
  EXPECT_EQ((record::write_indented_text<CardSpec, CardSpecCodec>(empty_audit)), "{}");
}

TEST(CardSpecWriter, NonFiniteFloatsAreNullInJsonAndNamedInYaml) {
  ExperimentSpec experiment;
  MetricEntry loss;
  loss.name = "loss";
  loss.value = std::numeric_limits<double>::quiet_NaN();
  MetricEntry gain;
  gain.name = "gain";
  gain.value = std::numeric_limits<double>::infinity();
  experiment.summary_metrics = {loss, gain};
  experiment.default_parameters = {{"lr", ParameterValue(-std::numeric_limits<double>::infinity())}};
  experiment.details = {{"n", NonSecretValue(std::numeric_limits<double>::quiet_NaN())}};
  const CardSpec spec = experiment;
  const char* const json = R"({"default_parameters":{"lr":{"type":"float","value":null}},)"
                           R"("summary_metrics":[{"name":"loss","value":null,"is_eval":false},)"
                           R"({"name":"gain","value":null,"is_eval":false}],)"
                           R"("details":{"n":{"type":"number","value":null}}})";
  EXPECT_EQ(compact_text_of(spec), json);
  const Json value = card_spec_to_json_value(spec);
  EXPECT_EQ(value.dump(), json);
  EXPECT_TRUE(value["summary_metrics"][0]["value"].is_null());
  EXPECT_EQ(write_spec_yaml(spec),
            "default_parameters:\n"
            "  lr:\n"
            "    type: float\n"
            "    value: -.inf\n"
            "summary_metrics:\n"
            "- name: loss\n"
            "  value: .nan\n"
            "  is_eval: false\n"
            "- name: gain\n"
            "  value: .inf\n"
            "  is_eval: false\n"
            "details:\n"
            "  'n':\n"
            "    type: number\n"
            "    value: .nan\n");
}

TEST(CardSpecWriter, ExperimentYamlLayout) {
  const CardSpec spec = written_spec_of(CardKind::Experiment, R"({
      "experiment_type": "ab", "description": "two\nlines",
      "target_refs": [{"kind": "Model", "name": "churn", "version": "1.0.0"}, "../m/card.yaml"],
      "default_parameters": {"b": {"type": "json", "value": {"z": 1, "a": [true, null]}},
                             "a": {"type": "float", "value": 0.001}, "B": {"type": "int", "value": -3},
                             "on": {"type": "str", "value": "1.5"}},
      "run_refs": [{"uid": "r1", "kind": {"type": "external", "value": "nightly"}, "space": "acme",
                    "labels": {"b": "2", "a": "0123"}}],
      "summary_metrics": [{"name": "auc", "value": 1e16, "step": -1, "timestamp": "2025-01-02T03:04:05.5Z",
                           "created_at": "2025-01-02T03:04:05.000000001Z", "is_eval": true}],
      "best_run_ref": {"uid": "r2", "kind": {"type": "training"}},
      "card_refs": [{"sibling": {"kind": "Data", "name": "rows", "version": "2.0.0"}}],
      "details": {"k": {"type": "list", "value": [{"type": "number", "value": 1.5}, {"type": "str", "value": ""}]}}
    })");
  EXPECT_EQ(write_spec_yaml(spec),
            "experiment_type: ab\n"
            "description: |-\n"
            "  two\n"
            "  lines\n"
            "target_refs:\n"
            "- kind: Model\n"
            "  name: churn\n"
            "  version: 1.0.0\n"
            "- ../m/card.yaml\n"
            "default_parameters:\n"
            "  B:\n"
            "    type: int\n"
            "    value: -3\n"
            "  a:\n"
            "    type: float\n"
            "    value: 0.001\n"
            "  b:\n"
            "    type: json\n"
            "    value:\n"
            "      z: 1\n"
            "      a:\n"
            "      - true\n"
            "      - null\n"
            "  'on':\n"
            "    type: str\n"
            "    value: '1.5'\n"
            "run_refs:\n"
            "- uid: r1\n"
            "  kind:\n"
            "    type: external\n"
            "    value: nightly\n"
            "  space: acme\n"
            "  labels:\n"
            "    a: '0123'\n"
            "    b: '2'\n"
            "summary_metrics:\n"
            "- name: auc\n"
            "  value: 1e16\n"
            "  step: -1\n"
            "  timestamp: 2025-01-02T03:04:05.500Z\n"
            "  created_at: 2025-01-02T03:04:05.000000001Z\n"
            "  is_eval: true\n"
            "best_run_ref:\n"
            "  uid: r2\n"
            "  kind:\n"
            "    type: training\n"
            "card_refs:\n"
            "- sibling:\n"
            "    kind: Data\n"
            "    name: rows\n"
            "    version: 2.0.0\n"
            "details:\n"
            "  k:\n"
            "    type: list\n"
            "    value:\n"
            "    - type: number\n"
            "      value: 1.5\n"
            "    - type: str\n"
            "      value: ''\n");
}

TEST(CardSpecWriter, ReferenceEntries) {
  CardRef ref{.kind = CardKind::External,
              .name = CardName::parse("rows"),
              .version = VersionBlock::parse("1.0.0"),
              .space = std::nullopt,
              .uid = std::nullopt};
  EXPECT_EQ(card_ref_to_json_value(ref).dump(), R"({"kind":"External","name":"rows","version":"1.0.0"})");
  EXPECT_EQ(write_card_ref_yaml(ref), "kind: External\nname: rows\nversion: 1.0.0\n");
  ref.space = SpaceName::parse("acme");
  ref.uid = CardUid::parse("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b");
  EXPECT_EQ(card_ref_to_json_value(ref).dump(), R"({"kind":"External","name":"rows","version":"1.0.0","space":"acme",)"
                                                R"("uid":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"})");
  EXPECT_EQ(ref_to_json_value(Ref{SiblingRef{ref}}).dump(),
            R"({"sibling":{"kind":"External","name":"rows","version":"1.0.0","space":"acme",)"
            R"("uid":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"}})");
  EXPECT_EQ(ref_to_json_value(Ref{PathRef{"cards/ü.yaml"}}), Json("cards/ü.yaml"));
  EXPECT_EQ(write_ref_yaml(Ref{PathRef{"true"}}), "'true'\n");
}

// A path that is not UTF-8 fails every form of every writer that meets it,
// with one text.
TEST(CardSpecWriter, PathsThatAreNotUtf8FailTheWrite) {
  const Ref bad{PathRef{"cards/\xff.yaml"}};
  ArtifactSpec artifact;
  artifact.artifact_kind = "a";
  artifact.schema_ref = bad;
  AuditSpec audit;
  audit.evidence_refs = {Ref{PathRef{"ok"}}, bad};
  for (const CardSpec& spec : {CardSpec(artifact), CardSpec(audit)}) {
    const auto expect_failure = [](auto&& write) {
      try {
        write();
        ADD_FAILURE() << "written";
      } catch (const WriteError& error) {
        EXPECT_STREQ(error.what(), "path contains invalid UTF-8 characters");
      }
    };
    expect_failure([&] { card_spec_to_json_value(spec); });
    expect_failure([&] { compact_text_of(spec); });
    expect_failure([&] { record::write_indented_text<CardSpec, CardSpecCodec>(spec); });
    expect_failure([&] { write_spec_yaml(spec); });
  }
  EXPECT_THROW(ref_to_json_value(bad), WriteError);
  EXPECT_THROW(write_ref_yaml(bad), WriteError);
}

TEST(CardSpecWriter, PromptWithoutAuthoredFormFailsWithTheConversionText) {
  PromptSpec prompt;
  drune::OpenAiEmbeddingsRequest embeddings;
  embeddings.model = "text-embedding-3-small";
  embeddings.input = std::string("hi");
  prompt.request = embeddings;
  prompt.model = "text-embedding-3-small";
  const CardSpec spec = prompt;
  const std::string expected = "invalid prompt field format: this request kind is not a Prompt format";
  try {
    card_spec_to_json_value(spec);
    ADD_FAILURE() << "written";
  } catch (const WriteError& error) {
    EXPECT_EQ(error.what(), expected);
  }
  try {
    compact_text_of(spec);
    ADD_FAILURE() << "written";
  } catch (const WriteError& error) {
    EXPECT_EQ(error.what(), expected);
  }
  try {
    write_spec_yaml(spec);
    ADD_FAILURE() << "written";
  } catch (const WriteError& error) {
    EXPECT_EQ(error.what(), expected);
  }
}

TEST(CardSpecWriter, ReadBackThroughEveryForm) {
  velk::testing::expect_spec_forms({
      {CardKind::Experiment, written_spec_of(CardKind::Experiment, R"({"description": "y",
           "default_parameters": {"p": {"type": "str", "value": "No"}, "q": {"type": "json", "value": [{"b": 1, "a": "x"}]},
                                  "r": {"type": "bool", "value": true}, "s": {"type": "int", "value": 9223372036854775807}},
           "summary_metrics": [{"name": "m", "value": -0.5, "step": 0, "created_at": "1999-12-31T23:59:59.25Z"}],
           "best_run_ref": {"uid": "0123", "kind": {"type": "import"}, "labels": {"x": "Off"}}})")},
      {CardKind::Audit, written_spec_of(CardKind::Audit, R"({"subject_refs": ["~", "null", "0x1F"],
           "details": {"": {"type": "str", "value": "a: b"}}})")},
      {CardKind::Artifact, written_spec_of(CardKind::Artifact, R"({"artifact_kind": "true", "size_bytes": 0,
           "artifact_uris": ["#frag", "- x", "y"]})")},
  });
}

}  // namespace
}  // namespace velk::spec

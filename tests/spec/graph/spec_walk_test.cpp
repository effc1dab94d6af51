#include <gtest/gtest.h>

#include "base/record/record.hpp"
#include "graph_fixtures.hpp"
#include "spec/card/spec_decode_error.hpp"
#include "spec/graph/spec_walk.hpp"

namespace velk::spec {
namespace {

using graph_fixtures::card;

using graph_fixtures::ref_json;
using graph_fixtures::sibling_json;

struct Walked {
  std::vector<std::string> labels;
  std::vector<SpecRefHolder::Form> forms;
};

Walked walk(CardKind kind, const Json& spec) {
  Walked walked;
  for (const SpecRefHolder& holder : decode_and_list_spec_refs(kind, spec)) {
    walked.labels.push_back(holder.label);
    walked.forms.push_back(holder.form);
  }
  return walked;
}

using Form = SpecRefHolder::Form;
using Labels = std::vector<std::string>;
using Forms = std::vector<Form>;

const CardRef kData = card(CardKind::Data, "data");
const CardRef kModel = card(CardKind::Model, "model");
const CardRef kVerifier = card(CardKind::Verifier, "check");
const CardRef kTrigger = card(CardKind::Trigger, "nightly");
const CardRef kOperator = card(CardKind::Operator, "page");
const CardRef kAgent = card(CardKind::Agent, "agent");
const CardRef kPrompt = card(CardKind::Prompt, "prompt");

TEST(SpecWalk, ListMembersInOrder) {
  struct Case {
    CardKind kind;
    Json spec;
    Labels labels;
    Forms forms;
  };
  const Case cases[] = {
      {CardKind::Experiment,
       {{"card_refs", {sibling_json(kData)}}, {"target_refs", {ref_json(kModel), "cards/m.yaml"}}},
       {"spec.target_refs[0]", "spec.target_refs[1]", "spec.card_refs[0]"},
       {Form::Card, Form::Path, Form::Sibling}},
      {CardKind::Audit,
       {{"evidence_refs", {ref_json(kData)}}, {"policy_refs", {ref_json(kModel)}}, {"subject_refs", {"s.yaml"}}},
       {"spec.subject_refs[0]", "spec.policy_refs[0]", "spec.evidence_refs[0]"},
       {Form::Path, Form::Card, Form::Card}},
      {CardKind::Mcp,
       {{"server_name", "tools"}, {"tool_refs", {ref_json(kAgent), ref_json(kAgent)}}},
       {"spec.tool_refs[0]", "spec.tool_refs[1]"},
       {Form::Card, Form::Card}},
      {CardKind::Artifact,
       {{"artifact_kind", "weights"}, {"schema_ref", sibling_json(kData)}},
       {"spec.schema_ref"},
       {Form::Sibling}},
      {CardKind::Artifact, {{"artifact_kind", "weights"}}, {}, {}},
      {CardKind::Policy, Json::object(), {}, {}},
  };
  for (const Case& c : cases) {
    const Walked walked = walk(c.kind, c.spec);
    EXPECT_EQ(walked.labels, c.labels) << c.spec.dump();
    EXPECT_EQ(walked.forms, c.forms) << c.spec.dump();
  }
}

TEST(SpecWalk, ServiceComponentsThenOwnBindings) {
  const Json binding = {{"verifier", sibling_json(kVerifier)},
                        {"runs_on", {{"kind", "observations_ready"}}},
                        {"on_failure", {ref_json(kOperator), "ops/page.yaml"}}};
  const Json spec = {
      {"verified_by", {{{"verifier", ref_json(kVerifier)}}}},
      {"components",
       {{{"alias", "main"}, {"ref", sibling_json(kAgent)}, {"verified_by", {binding}}},
        {{"alias", "side"}, {"ref", "agents/side.yaml"}}}},
  };
  const Walked walked = walk(CardKind::Service, spec);
  EXPECT_EQ(walked.labels,
            (Labels{"spec.components[0].ref", "spec.components[0].verified_by[0].verifier",
                    "spec.components[0].verified_by[0].runs_on", "spec.components[0].verified_by[0].on_failure[0]",
                    "spec.components[0].verified_by[0].on_failure[1]", "spec.components[1].ref",
                    "spec.verified_by[0].verifier"}));
  EXPECT_EQ(walked.forms,
            (Forms{Form::Sibling, Form::Sibling, Form::Inline, Form::Card, Form::Path, Form::Path, Form::Card}));
}

TEST(SpecWalk, InlineJudgeBodiesAreEnteredRightAfterTheirHolder) {
  const Json inline_judge = {{"prompt", sibling_json(kPrompt)},
                             {"execution_route", {{"kind", "native"}}},
                             {"verified_by", {{{"verifier", ref_json(kVerifier)}}}}};
  const Json task_spec = {{"implementation",
                           {{"kind", "task"},
                            {"spec",
                             {{"kind", "llm_judge"},
                              {"id", "judge"},
                              {"judge_ref", inline_judge},
                              {"expected", true},
                              {"operator", "equals"}}}}}};
  const Walked task = walk(CardKind::Verifier, task_spec);
  EXPECT_EQ(task.labels, (Labels{"spec.implementation.spec.judge_ref", "spec.implementation.spec.judge_ref.prompt",
                                 "spec.implementation.spec.judge_ref.verified_by[0].verifier"}));
  EXPECT_EQ(task.forms, (Forms{Form::Inline, Form::Sibling, Form::Card}));

  const Json judge_task = {
      {"kind", "llm_judge"}, {"id", "b"}, {"judge_ref", sibling_json(kAgent)}, {"expected", 1}, {"operator", "equals"}};
  Json inline_task = judge_task;
  inline_task["id"] = "a";
  inline_task["judge_ref"] = {
      {"prompt", Json::parse(R"({"provider": "openai", "model": "gpt", "format": "chat_completion",
                                 "body": {"messages": [{"role": "user", "content": "Judge"}]}})")},
      {"execution_route", {{"kind", "native"}}}};
  const Json eval_spec = {
      {"implementation",
       {{"kind", "eval"},
        {"spec", {{"dataset", ref_json(kData)}, {"tasks", {{"b", judge_task}, {"a", inline_task}}}}}}}};
  const Walked eval = walk(CardKind::Verifier, eval_spec);
  EXPECT_EQ(eval.labels,
            (Labels{"spec.implementation.spec.dataset", "spec.implementation.spec.tasks[a].LlmJudge.judge_ref",
                    "spec.implementation.spec.tasks[a].LlmJudge.judge_ref.prompt",
                    "spec.implementation.spec.tasks[b].LlmJudge.judge_ref"}));
  EXPECT_EQ(eval.forms, (Forms{Form::Card, Form::Inline, Form::Inline, Form::Sibling}));
}

TEST(SpecWalk, AgentCardsListTheirPromptThenTheirBindings) {
  Json agent = {{"prompt", sibling_json(kPrompt)},
                {"execution_route", {{"kind", "native"}}},
                {"verified_by", {{{"verifier", ref_json(kVerifier)}}}}};
  const Walked referenced = walk(CardKind::Agent, agent);
  EXPECT_EQ(referenced.labels, (Labels{"spec.prompt", "spec.verified_by[0].verifier"}));
  EXPECT_EQ(referenced.forms, (Forms{Form::Sibling, Form::Card}));

  // An inline prompt is a holder that is not entered; a prompt card has no
  // references of its own.
  const Json prompt = {{"provider", "openai"},
                       {"model", "gpt-4o"},
                       {"format", "chat_completion"},
                       {"body", {{"messages", {{{"role", "user"}, {"content", "hi"}}}}}}};
  agent["prompt"] = prompt;
  agent.erase("verified_by");
  const Walked inline_prompt = walk(CardKind::Agent, agent);
  EXPECT_EQ(inline_prompt.labels, (Labels{"spec.prompt"}));
  EXPECT_EQ(inline_prompt.forms, (Forms{Form::Inline}));
  EXPECT_TRUE(walk(CardKind::Prompt, prompt).labels.empty());
}

TEST(SpecWalk, DataAndModelReferences) {
  const Json stats = {{"byte_count", 0}, {"sha256", std::string(64, 'a')}};
  const Json data_spec = {
      {"interface", {{"kind", "Text"}, {"meta", {{"encoding", "utf-8"}, {"manifest_ref", sibling_json(kData)}}}}},
      {"schema", Json::object()},
      {"card_refs", {ref_json(kModel), "cards/x.yaml"}},
      {"splits",
       {{"train", {{"label", "train"}, {"strategy", {{"kind", "Materialized"}, {"value", sibling_json(kData)}}}}},
        {"test", {{"label", "test"}, {"strategy", {{"kind", "IndexRange"}, {"value", {{"start", 0}, {"stop", 5}}}}}}}}},
      {"stats", stats},
  };
  const Walked data = walk(CardKind::Data, data_spec);
  EXPECT_EQ(data.labels, (Labels{"spec.card_refs[0]", "spec.card_refs[1]", "spec.splits[train].strategy.Materialized",
                                 "spec.interface.Text.manifest_ref"}));
  EXPECT_EQ(data.forms, (Forms{Form::Card, Form::Path, Form::Sibling, Form::Sibling}));

  Json parquet = data_spec;
  parquet["interface"] = {{"kind", "Parquet"}, {"meta", {{"compression", "Zstd"}}}};
  parquet.erase("splits");
  EXPECT_EQ(walk(CardKind::Data, parquet).labels, (Labels{"spec.card_refs[0]", "spec.card_refs[1]"}));

  const Json model_spec = {
      {"interface", {{"kind", "Sklearn"}, {"meta", {{"framework_version", "1.5.0"}}}}},
      {"task_type", "Regression"},
      {"signature", {{"inputs", Json::array()}, {"outputs", Json::array()}}},
      {"card_refs", {sibling_json(kData), sibling_json(kData)}},
  };
  const Walked model = walk(CardKind::Model, model_spec);
  EXPECT_EQ(model.labels, (Labels{"spec.card_refs[0]", "spec.card_refs[1]"}));
  EXPECT_EQ(model.forms, (Forms{Form::Sibling, Form::Sibling}));
}

TEST(SpecWalk, KindsWithoutHoldersAndDecodeFailures) {
  EXPECT_TRUE(decode_and_list_spec_refs(CardKind::Trigger, {{"kind", "observations_ready"}}).empty());
  try {
    decode_and_list_spec_refs(CardKind::External, Json::object());
    ADD_FAILURE() << "External decoded";
  } catch (const SpecDecodeError& error) {
    EXPECT_EQ(error.kind(), "External");
    EXPECT_EQ(error.message(), "External is a forward-compatibility variant; use a named card kind");
  }
  EXPECT_THROW(decode_and_list_spec_refs(CardKind::Mcp, {{"tool_refs", Json::array()}}), SpecDecodeError);
}

}  // namespace
}  // namespace velk::spec

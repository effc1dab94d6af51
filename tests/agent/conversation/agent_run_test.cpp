#include "agent/conversation/agent_run.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"

namespace velk::agent {
namespace {

// "read" for a run that reads, else "refused: " and the reader's message.
std::string run_read_outcome(const std::string& input) {
  try {
    static_cast<void>(agent_run_from_json_value(Json::parse(input)));
    return "read";
  } catch (const ReadError& error) {
    return "refused: " + std::string(error.what());
  }
}

// The members every read-back case shares, with `more` appended.
std::string run_json_with(const std::string& more) {
  return R"({"output":"o","iterations":1,"finish_reason":"model_stopped","conversation":{"turns":[]})" + more + "}";
}

TEST(AgentRunReadBack, ReadsTheObjectForm) {
  const AgentRun run = agent_run_from_json_value(Json::parse(R"({
      "structured_output": {"b": 1, "a": [2]},
      "conversation": {"turns": [{"type": "user", "content": "hi"}]},
      "finish_reason": {"timeout": null},
      "iterations": 4294967295,
      "output": "done",
      "error": {"kind": "agent_timeout", "message": "late", "details": {"ms": 5}},
      "errors": [{"code": "C1", "detail": "d1", "iteration": 2, "more": 0}, ["C2", "d2", 3]],
      "unknown": true})"));
  EXPECT_EQ(run.output, "done");
  EXPECT_EQ(run.iterations, 4294967295u);
  EXPECT_EQ(run.finish_reason, FinishReason::Timeout);
  EXPECT_EQ(run.conversation, (Conversation{{UserTurn{"hi"}}}));
  ASSERT_TRUE(run.error.has_value());
  EXPECT_EQ(*run.error, spec::VelkError(spec::VelkErrorKind::AgentTimeout, "late", Json::parse(R"({"ms":5})")));
  EXPECT_EQ(run.errors, (std::vector<RunError>{{"C1", "d1", 2}, {"C2", "d2", 3}}));
  ASSERT_TRUE(run.structured_output.has_value());
  EXPECT_EQ(run.structured_output->dump(), R"({"b":1,"a":[2]})");
  EXPECT_EQ(run.provider_response, nullptr);
}

TEST(AgentRunReadBack, OptionalMembersAndTheArrayForm) {
  const AgentRun bare = agent_run_from_json_value(Json::parse(run_json_with("")));
  EXPECT_FALSE(bare.error.has_value());
  EXPECT_TRUE(bare.errors.empty());
  EXPECT_FALSE(bare.structured_output.has_value());
  const AgentRun nulls =
      agent_run_from_json_value(Json::parse(run_json_with(R"(,"error":null,"structured_output":null)")));
  EXPECT_FALSE(nulls.error.has_value());
  EXPECT_FALSE(nulls.structured_output.has_value());

  const AgentRun four = agent_run_from_json_value(Json::parse(R"(["o", 2, "callback_aborted", [[]]])"));
  EXPECT_EQ(four.finish_reason, FinishReason::CallbackAborted);
  EXPECT_EQ(four.iterations, 2u);
  const AgentRun seven = agent_run_from_json_value(
      Json::parse(R"(["o", 2, "tool_error", {"turns": []}, null, [["c", "d", 1]], {"x": null}])"));
  EXPECT_EQ(seven.errors, (std::vector<RunError>{{"c", "d", 1}}));
  EXPECT_EQ(seven.structured_output->dump(), R"({"x":null})");
}

TEST(AgentRunReadBack, RefusesWithTheReadersMessages) {
  const std::string reasons =
      "`model_stopped`, `max_iterations`, `callback_aborted`, `provider_error`, `tool_error`, `timeout`";
  const std::string base_turns = R"("conversation":{"turns":[]})";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {run_json_with(""), "read"},
      {R"({"iterations":1,"finish_reason":"timeout",)" + base_turns + "}", "refused: missing field `output`"},
      {R"({"output":"o","finish_reason":"timeout",)" + base_turns + "}", "refused: missing field `iterations`"},
      {R"({"output":"o","iterations":1,)" + base_turns + "}", "refused: missing field `finish_reason`"},
      {R"({"output":"o","iterations":1,"finish_reason":"timeout"})", "refused: missing field `conversation`"},
      {R"({"output":"o","iterations":4294967296,"finish_reason":"timeout",)" + base_turns + "}",
       "refused: invalid value: integer `4294967296`, expected u32"},
      {R"({"output":"o","iterations":-1,"finish_reason":"timeout",)" + base_turns + "}",
       "refused: invalid value: integer `-1`, expected u32"},
      {R"({"output":"o","iterations":2.5,"finish_reason":"timeout",)" + base_turns + "}",
       "refused: invalid type: floating point `2.5`, expected u32"},
      {R"({"output":"o","iterations":1,"finish_reason":"Timeout",)" + base_turns + "}",
       "refused: unknown variant `Timeout`, expected one of " + reasons},
      {R"({"output":"o","iterations":1,"finish_reason":{"timeout":1},)" + base_turns + "}",
       "refused: invalid type: integer `1`, expected unit"},
      {R"({"output":"o","iterations":1,"finish_reason":{},)" + base_turns + "}",
       "refused: invalid value: map, expected map with a single key"},
      {R"({"output":"o","iterations":1,"finish_reason":3,)" + base_turns + "}",
       "refused: invalid type: integer `3`, expected string or map"},
      {R"({"output":5,"iterations":1,"finish_reason":"timeout",)" + base_turns + "}",
       "refused: invalid type: integer `5`, expected a string"},
      {run_json_with(R"(,"errors":null)"), "refused: invalid type: null, expected a sequence"},
      {run_json_with(R"(,"errors":[5])"), "refused: invalid type: integer `5`, expected struct RunError"},
      {run_json_with(R"(,"errors":[{"code":"c","iteration":1}])"), "refused: missing field `detail`"},
      {run_json_with(R"(,"errors":[["c","d"]])"),
       "refused: invalid length 2, expected struct RunError with 3 elements"},
      {run_json_with(R"(,"errors":[["c","d",1,2]])"), "refused: invalid length 4, expected fewer elements in array"},
      {run_json_with(R"(,"structured_output":[1])"), "refused: invalid type: sequence, expected a map"},
      {run_json_with(R"(,"structured_output":"x")"), R"(refused: invalid type: string "x", expected a map)"},
      {run_json_with(R"(,"error":{"kind":"loader_io","message":"m"})"), "refused: missing field `details`"},
      {run_json_with(R"(,"error":5)"), "refused: invalid type: integer `5`, expected internally tagged enum VelkError"},
      {R"({"output":"o","iterations":1,"finish_reason":"timeout","conversation":{}})",
       "refused: missing field `turns`"},
      {R"(["o", 1, "timeout"])", "refused: invalid length 3, expected struct AgentRun with 7 elements"},
      {R"([])", "refused: invalid length 0, expected struct AgentRun with 7 elements"},
      {R"(["o", 1, "timeout", [[]], null, [], null, 8])",
       "refused: invalid length 8, expected fewer elements in array"},
      {R"(5)", "refused: invalid type: integer `5`, expected struct AgentRun"},
      {R"(null)", "refused: invalid type: null, expected struct AgentRun"},
  };
  for (const auto& [input, outcome] : cases) EXPECT_EQ(run_read_outcome(input), outcome) << input;
}

TEST(FinishReason, NamesAndReaders) {
  const std::vector<std::pair<std::string, std::string>> names = {
      {"model_stopped", "ModelStopped"},   {"max_iterations", "MaxIterations"}, {"callback_aborted", "CallbackAborted"},
      {"provider_error", "ProviderError"}, {"tool_error", "ToolError"},         {"timeout", "Timeout"},
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto reason = static_cast<FinishReason>(i);
    EXPECT_EQ(record::write_value(reason), Json(names[i].first));
    EXPECT_EQ(finish_reason_name(reason), names[i].second);
    EXPECT_EQ(finish_reason_from_wire_name(names[i].first), reason);
    EXPECT_EQ(finish_reason_from_json_value(Json::object({{names[i].first, nullptr}})), reason);
  }
  EXPECT_THROW(finish_reason_from_wire_name("ModelStopped"), ReadError);
  EXPECT_THROW(finish_reason_from_json_value(Json::object({{"timeout", nullptr}, {"tool_error", nullptr}})), ReadError);
}

AgentRun run_answered_by(drune::ProviderResponse response) {
  AgentRun run;
  run.provider_response = std::make_shared<const drune::ProviderResponse>(std::move(response));
  return run;
}

TEST(AgentRunTokens, ComeFromTheFinalResponsesUsageBlock) {
  EXPECT_EQ(agent_run_token_counts(AgentRun{}), (RunTokenCounts{0, 0}));

  drune::OpenAiChatResponse chat;
  EXPECT_EQ(agent_run_token_counts(run_answered_by(chat)), (RunTokenCounts{0, 0}));
  chat.usage.emplace();
  chat.usage->prompt_tokens = 7;
  chat.usage->completion_tokens = 3;
  EXPECT_EQ(agent_run_token_counts(run_answered_by(chat)), (RunTokenCounts{7, 3}));

  drune::OpenAiResponsesResponse responses;
  responses.usage.emplace();
  responses.usage->input_tokens = 11;
  responses.usage->output_tokens = 12;
  EXPECT_EQ(agent_run_token_counts(run_answered_by(responses)), (RunTokenCounts{11, 12}));

  drune::AnthropicMessagesResponse anthropic;
  anthropic.usage.input_tokens = 5;
  anthropic.usage.output_tokens = 18446744073709551615u;
  EXPECT_EQ(agent_run_token_counts(run_answered_by(anthropic)), (RunTokenCounts{5, 18446744073709551615u}));

  drune::GoogleGenerateContentResponse gemini;
  gemini.usage_metadata.emplace();
  gemini.usage_metadata->prompt_token_count = 4;
  gemini.usage_metadata->candidates_token_count = 9;
  EXPECT_EQ(agent_run_token_counts(run_answered_by(gemini)), (RunTokenCounts{4, 9}));

  drune::KuvResponse kuv;
  kuv.usage.emplace();
  kuv.usage->input_tokens = 2;
  kuv.usage->output_tokens = 1;
  EXPECT_EQ(agent_run_token_counts(run_answered_by(kuv)), (RunTokenCounts{2, 1}));

  EXPECT_EQ(agent_run_token_counts(run_answered_by(drune::RawJsonText{R"({"usage":{"input_tokens":3}})"})),
            (RunTokenCounts{0, 0}));
}

}  // namespace
}  // namespace velk::agent

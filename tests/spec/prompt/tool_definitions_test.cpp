#include "spec/prompt/tool_definitions.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velk::spec {
namespace {

drune::ProviderRequest tools_test_request(const char* envelope) {
  return drune::provider_request_from_json_value(Json::parse(envelope));
}

Json tools_test_body(const drune::ProviderRequest& request) {
  return drune::provider_request_to_json_value(request).at("body");
}

std::vector<ToolDefinition> tools_test_definitions() {
  return {{"lookup", "Finds a thing", Json::parse(R"({"type": "object", "properties": {"q": {"type": "string"}}})")},
          {"ping", "Says pong", Json::parse(R"(["not", "an", "object"])")}};
}

TEST(ToolDefinitions, ReplaceTheToolsOfEachDialect) {
  const struct {
    const char* envelope;
    const char* tools;
  } cases[] = {
      {R"({"provider": "open_ai_chat_completion", "body": {"model": "m", "messages": [], "tool_choice": "auto",
           "tools": [{"type": "function", "function": {"name": "old", "strict": true}}]}})",
       R"([{"type": "function", "function": {"name": "lookup", "description": "Finds a thing",
            "parameters": {"type": "object", "properties": {"q": {"type": "string"}}}}},
           {"type": "function", "function": {"name": "ping", "description": "Says pong"}}])"},
      {R"({"provider": "open_ai_responses", "body": {"model": "m", "input": "x", "tool_choice": "auto",
           "tools": [{"type": "web_search_preview"}]}})",
       R"([{"type": "function", "name": "lookup", "description": "Finds a thing",
            "parameters": {"type": "object", "properties": {"q": {"type": "string"}}}},
           {"type": "function", "name": "ping", "description": "Says pong"}])"},
      {R"({"provider": "anthropic_message", "body": {"model": "m", "max_tokens": 1, "messages": [],
           "tools": [{"name": "old", "input_schema": {}, "cache_control": {"type": "ephemeral"}}]}})",
       R"([{"name": "lookup", "description": "Finds a thing",
            "input_schema": {"type": "object", "properties": {"q": {"type": "string"}}}},
           {"name": "ping", "description": "Says pong", "input_schema": ["not", "an", "object"]}])"},
      {R"({"provider": "gemini_generate_content", "body": {"contents": [],
           "tools": [{"google_search": {}}, {"code_execution": {}}]}})",
       R"([{"function_declarations": [
            {"name": "lookup", "description": "Finds a thing",
             "parameters": {"type": "object", "properties": {"q": {"type": "string"}}}},
            {"name": "ping", "description": "Says pong", "parameters": ["not", "an", "object"]}]}])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.envelope);
    const drune::ProviderRequest request = tools_test_request(c.envelope);
    const Json applied = tools_test_body(apply_tool_definitions(request, tools_test_definitions()));
    EXPECT_EQ(applied.at("tools"), Json::parse(c.tools));
    // Nothing else changes.
    Json before = tools_test_body(request);
    Json after = applied;
    before.erase("tools");
    after.erase("tools");
    EXPECT_EQ(after, before);
    // No definitions keep the tools there are.
    EXPECT_EQ(apply_tool_definitions(request, {}), request);
  }
}

TEST(ToolDefinitions, KindsWithoutToolsAreLeftAsTheyAre) {
  for (const char* envelope : {
           R"({"provider": "open_ai_embeddings", "body": {"model": "m", "input": "x"}})",
           R"({"provider": "raw_v1", "body": {"provider": "acme", "body": {"tools": []}}})",
       }) {
    const drune::ProviderRequest request = tools_test_request(envelope);
    EXPECT_EQ(apply_tool_definitions(request, tools_test_definitions()), request) << envelope;
  }
}

}  // namespace
}  // namespace velk::spec

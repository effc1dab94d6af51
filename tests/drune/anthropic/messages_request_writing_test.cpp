// Writing Anthropic Messages bodies built in code: which members are left
// out, where the settings and extra members land, and the two output forms.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "drune/anthropic/messages_request.hpp"

namespace velk::drune {
namespace {

AnthropicMessagesRequest minimal() {
  AnthropicMessagesRequest request;
  request.model = "m";
  return request;
}

std::string text_of(const AnthropicMessagesRequest& request) {
  std::string out;
  write_anthropic_messages_request_text(request, out);
  return out;
}

TEST(AnthropicWriting, BothFormsWriteTheSameMembers) {
  struct Case {
    const char* name;
    AnthropicMessagesRequest request;
    std::string text;
    bool reads_back = true;  // the text reads back as the same record
  };
  std::vector<Case> cases;
  cases.push_back({"minimal", minimal(), R"({"model":"m","messages":[],"max_tokens":0})"});
  {
    auto request = minimal();
    request.system = AnthropicSystem{std::string()};
    request.stream = false;
    request.tools = std::vector<AnthropicTool>{};
    request.settings.stop_sequences = std::vector<std::string>{};
    request.settings.metadata = Json::object();
    cases.push_back({"present and empty", request,
                     R"({"model":"m","messages":[],"system":"","stream":false,"tools":[],"max_tokens":0,)"
                     R"("stop_sequences":[],"metadata":{}})"});
  }
  {
    auto request = minimal();
    request.system = AnthropicSystem{std::vector<AnthropicSystemBlock>{}};
    AnthropicTool tool;
    tool.name = "t";
    tool.display_number = 0;
    request.tools = std::vector<AnthropicTool>{tool};
    request.settings.thinking = AnthropicThinkingConfig{"enabled", std::nullopt};
    request.settings.max_tokens = 4294967295u;
    cases.push_back({"tool without description", request,
                     R"({"model":"m","messages":[],"system":[],"tools":[{"name":"t","input_schema":null,)"
                     R"("display_number":0}],"max_tokens":4294967295,"thinking":{"type":"enabled"}})"});
  }
  {
    auto request = minimal();
    AnthropicTextBlock text{"x", std::nullopt, std::vector<AnthropicCitationV1>{}};
    AnthropicToolResultBlock result{"id", AnthropicToolResultContent{std::vector<AnthropicContentBlock>{}}, true,
                                    std::nullopt};
    request.messages.push_back({"user", {text, result, AnthropicToolUseBlock{"i", "n", Json()}}});
    cases.push_back({"blocks", request,
                     R"({"model":"m","messages":[{"role":"user","content":[{"type":"text","text":"x","citations":[]},)"
                     R"({"type":"tool_result","tool_use_id":"id","content":[],"is_error":true},)"
                     R"({"type":"tool_use","id":"i","name":"n","input":null}]}],"max_tokens":0})"});
  }
  {
    // An extra member named like a written member takes its place and value;
    // one named like an absent member is written at the place of the extras.
    auto request = minimal();
    request.settings.max_tokens = 5;
    request.settings.extra = Json::parse(R"({"later":1,"model":"other","temperature":0.5,"max_tokens":null})");
    cases.push_back({"extra members", request,
                     R"({"model":"other","messages":[],"max_tokens":null,"later":1,"temperature":0.5})", false});
  }
  {
    auto request = minimal();
    request.settings.top_p = std::numeric_limits<float>::quiet_NaN();
    request.settings.temperature = -std::numeric_limits<float>::infinity();
    cases.push_back({"not finite", request,
                     R"({"model":"m","messages":[],"max_tokens":0,"temperature":null,"top_p":null})", false});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text_of(c.request), c.text);
    const Json value = write_anthropic_messages_request_value(c.request);
    EXPECT_EQ(value, Json::parse(c.text));
    EXPECT_EQ(value.dump(), Json::parse(c.text).dump());
    if (c.reads_back) {
      EXPECT_EQ(record::read_from_text<AnthropicMessagesRequest>(c.text), c.request);
      EXPECT_EQ(read_anthropic_messages_request_value(value), c.request);
    }
  }
}

TEST(AnthropicWriting, SinglePrecisionSettingsDifferOnlyInForm) {
  auto request = minimal();
  request.settings.temperature = 0.7f;
  request.settings.top_p = 1.0f;
  EXPECT_EQ(text_of(request), R"({"model":"m","messages":[],"max_tokens":0,"temperature":0.7,"top_p":1.0})");
  const Json value = write_anthropic_messages_request_value(request);
  EXPECT_EQ(value["temperature"].get<double>(), 0.699999988079071044921875);
  EXPECT_EQ(value["top_p"].get<double>(), 1.0);
}

}  // namespace
}  // namespace velk::drune

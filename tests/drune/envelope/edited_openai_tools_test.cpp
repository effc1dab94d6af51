// What an edited OpenAI request says about tools and output, read back on
// both routes: tool definitions of both dialects, tool choices, custom tool
// formats and structured-output formats.

#include <gtest/gtest.h>

#include <string>

#include "intake_support.hpp"

namespace velk::drune {
namespace {

using intake_testing::expect_intake;
using intake_testing::intake_written_body;

constexpr std::string_view kEditedToolsChat = "open_ai_chat_completion";
constexpr std::string_view kEditedToolsResponses = "open_ai_responses";

std::string edited_tools_chat(std::string_view members) {
  return R"({"model":"m","messages":[],)" + std::string(members) + "}";
}
std::string edited_tools_responses(std::string_view members) {
  return R"({"model":"m","input":"hi",)" + std::string(members) + "}";
}
std::string edited_chat_custom_format(std::string_view format) {
  return edited_tools_chat(R"("tools":[{"type":"custom","custom":{"name":"c","format":)" + std::string(format) + "}}]");
}
std::string edited_responses_custom_format(std::string_view format) {
  return edited_tools_responses(R"("tools":[{"type":"custom","name":"c","format":)" + std::string(format) + "}]");
}

TEST(EditedOpenAiTools, ToolDefinitions) {
  expect_intake(
      kEditedToolsResponses,
      {
          {edited_tools_responses(R"("tools":[{"type":"function","function":{"name":"f"}}])"), "missing field `name`"},
          {edited_tools_responses(R"("tools":[{"name":"f","parameters":{"b":1,"a":{}},"type":"function"}])"), "read"},
          {edited_tools_responses(R"("tools":[{"type":"function","name":"f","parameters":null,"strict":1}])"),
           "invalid type: integer `1`, expected a boolean"},
          {edited_tools_responses(R"("tools":[{"type":"web_search_preview","search_context_size":"low"}])"), "read"},
          {edited_tools_responses(R"("tools":[["web_search_preview"]])"), "read"},
          {edited_tools_responses(R"("tools":[["web_search_preview",1]])"),
           "invalid length 1, expected 0 elements in sequence"},
          {edited_tools_responses(R"("tools":[["image_generation",{}]])"),
           "invalid length 1, expected 0 elements in sequence"},
          {edited_tools_responses(R"("tools":[{"type":"file_search","vector_store_ids":[]}])"), "read"},
          {edited_tools_responses(R"("tools":[{"type":"file_search","vector_store_ids":[1]}])"),
           "invalid type: integer `1`, expected a string"},
          {edited_tools_responses(R"("tools":[["file_search"]])"),
           "invalid length 0, expected struct variant OpenAiResponsesTool::FileSearch with 1 element"},
          {edited_tools_responses(R"("tools":[{"type":"mcp"}])"), "missing field `server_label`"},
          {edited_tools_responses(
               R"("tools":[{"type":"mcp","server_label":"l","server_url":"u","allowed_tools":null}])"),
           "read"},
          {edited_tools_responses(R"("tools":[{"type":"mcp","server_label":"l","server_url":"u","allowed_tools":{}}])"),
           "invalid type: map, expected a sequence"},
          {edited_tools_responses(R"("tools":[["mcp","l","u"]])"),
           "invalid length 2, expected struct variant OpenAiResponsesTool::Mcp with 3 elements"},
          {edited_tools_responses(R"("tools":[{"type":5,"server_label":"l","server_url":"u"}])"),
           "invalid type: integer `5`, expected variant identifier", "read"},
          {edited_tools_responses(R"("tools":[{"type":"custom"}])"), "missing field `name`"},
          {edited_tools_responses(R"("tools":[["custom","c"]])"),
           "invalid length 1, expected struct variant OpenAiResponsesTool::Custom with 3 elements"},
          {edited_tools_responses(R"("tools":[null])"),
           "invalid type: null, expected internally tagged enum OpenAiResponsesTool"},
      });
  expect_intake(
      kEditedToolsChat,
      {
          {edited_tools_chat(R"("tools":[{"type":"function","name":"f"}])"),
           "unknown field `name`, expected `function`"},
          {edited_tools_chat(R"("tools":[["function",{"name":"f"}]])"), "read"},
          {edited_tools_chat(R"("tools":[["function"]])"),
           "invalid length 0, expected struct variant OpenAiTool::Function with 1 element"},
          {edited_tools_chat(R"("tools":[["custom",{"name":"c"},1]])"),
           "invalid length 2, expected 1 element in sequence"},
          {edited_tools_chat(R"("tools":[{"type":"function","function":null}])"),
           "invalid type: null, expected struct OpenAiFunction"},
          {edited_tools_chat(R"("tools":[{"type":"custom","custom":null}])"),
           "invalid type: null, expected struct OpenAiCustomTool"},
          {edited_tools_chat(R"("tools":[{"type":"custom","custom":{"name":"c","parameters":{}}}])"),
           "unknown field `parameters`, expected one of `name`, `description`, `format`"},
          {edited_tools_chat(R"("tools":[{"type":"custom","custom":["c"]}])"),
           "invalid length 1, expected struct OpenAiCustomTool with 3 elements"},
          {edited_tools_chat(R"("tools":[{"type":"mcp"}])"), "unknown variant `mcp`, expected `function` or `custom`"},
          {edited_tools_chat(R"("tools":[null])"), "invalid type: null, expected internally tagged enum OpenAiTool"},
          {edited_tools_chat(R"("tools":[{"function":{"name":"f"}}])"), "missing field `type`"},
          {edited_tools_chat(R"("tools":[{"type":"function","function":{"name":"f","strict":1}}])"),
           "invalid type: integer `1`, expected a boolean"},
          {edited_tools_chat(R"("tools":[{"type":2,"function":{"name":"f"}}])"),
           "invalid type: integer `2`, expected variant identifier",
           "invalid value: integer `2`, expected variant index 0 <= i < 2"},
      });
  // Parameters keep their members in the order given.
  EXPECT_EQ(
      intake_written_body(kEditedToolsResponses,
                          edited_tools_responses(R"("tools":[{"name":"f","parameters":{"b":1,"a":{"z":[],"y":null}},)"
                                                 R"("type":"function","ignored":1}])")),
      R"({"model":"m","input":"hi","tools":[{"type":"function","name":"f","parameters":{"b":1,"a":{"z":[],"y":null}}}]})");
}

TEST(EditedOpenAiTools, ToolChoices) {
  const std::string chat_untagged = "data did not match any variant of untagged enum OpenAiChatToolChoice";
  const std::string untagged = "data did not match any variant of untagged enum OpenAiResponsesToolChoice";
  const auto choice = [](std::string_view value) {
    return edited_tools_responses(R"("tool_choice":)" + std::string(value));
  };
  const auto chat_choice = [](std::string_view value) {
    return edited_tools_chat(R"("tool_choice":)" + std::string(value));
  };
  expect_intake(
      kEditedToolsResponses,
      {
          {choice(R"("required")"), "read"},
          // A mode is a name, never a position.
          {choice("1"), untagged},
          {choice("3"), untagged},
          {choice(R"({"auto":1})"), untagged},
          {choice(R"({"type":"computer"})"), "read"},
          {choice(R"({"type":"computer_use"})"), "read"},
          {choice(R"({"type":"computer_use_preview","x":1})"), untagged},
          {choice(R"({"type":"mcp","server_label":"l"})"), "read"},
          {choice(R"({"type":"mcp","name":"n"})"), untagged},
          {choice(R"(["mcp","l"])"), untagged},
          {choice(R"(["mcp","l",null])"), "read"},
          {choice(R"({"type":"allowed_tools","mode":"required","tools":[{"type":"function","name":"f"}]})"), "read"},
          {choice(R"({"type":"allowed_tools","mode":"none","tools":[]})"), untagged},
          {choice(R"({"type":"allowed_tools","mode":"auto","tools":["f"]})"), untagged},
          {choice(R"({"type":"shell"})"), "read"},
          {choice(R"({"type":"apply_patch"})"), "read"},
          {choice(R"({"type":"shell","name":"s"})"), untagged},
          {choice(R"(["custom","c"])"), "read"},
          {choice(R"({"type":"custom"})"), untagged},
          {choice(R"({"type":"function","function":{"name":"f"}})"), untagged},
      });
  expect_intake(
      kEditedToolsChat,
      {
          {chat_choice(R"("required")"), "read"},
          {chat_choice("2"), chat_untagged},
          {chat_choice(R"({"type":"function","name":"f"})"), chat_untagged},
          {chat_choice(R"({"type":"allowed_tools","allowed_tools":{"mode":"auto","tools":[]}})"), "read"},
          {chat_choice(R"({"type":"allowed_tools","allowed_tools":["required",[{}]]})"), "read"},
          {chat_choice(R"({"type":"allowed_tools","allowed_tools":{"mode":"auto","tools":[],"x":1}})"), chat_untagged},
          {chat_choice(R"({"type":"shell"})"), chat_untagged},
          {chat_choice(R"({"type":"custom","custom":{"name":"c","format":{"type":"text"}}})"), chat_untagged},
          {chat_choice(R"({"type":"custom","custom":["c"]})"), "read"},
          {chat_choice(R"(["allowed_tools",{"mode":"auto","tools":[]}])"), "read"},
      });
}

TEST(EditedOpenAiTools, CustomToolFormats) {
  const std::string chat_grammar_short =
      "invalid length 0, expected struct variant OpenAiCustomToolFormat::Grammar with 1 element";
  expect_intake(
      kEditedToolsChat,
      {
          {edited_chat_custom_format(R"({"type":"text","anything":{"deep":[1]}})"), "read"},
          {edited_chat_custom_format(R"(["text"])"), "read"},
          {edited_chat_custom_format(R"(["text",1])"), "invalid length 1, expected 0 elements in sequence"},
          {edited_chat_custom_format(R"({"grammar":{"syntax":"regex","definition":""},"type":"grammar"})"), "read"},
          {edited_chat_custom_format(R"(["grammar",["d","regex"]])"), "read"},
          {edited_chat_custom_format(R"(["grammar"])"), chat_grammar_short},
          {edited_chat_custom_format(R"(["grammar",["d","lark"],1])"),
           "invalid length 2, expected 1 element in sequence"},
          {edited_chat_custom_format(R"({"type":"grammar"})"), "missing field `grammar`"},
          {edited_chat_custom_format(R"({"grammar":{"definition":"d","syntax":"lark"}})"), "missing field `type`"},
          {edited_chat_custom_format(
               R"({"type":"grammar","grammar":{"definition":"d","syntax":"lark"},"strict":true})"),
           "unknown field `strict`, expected `grammar`"},
          {edited_chat_custom_format(R"({"type":"regex"})"), "unknown variant `regex`, expected `text` or `grammar`"},
          {edited_chat_custom_format(R"({"type":0})"), "read"},
          {edited_chat_custom_format(R"({"type":2})"), "invalid value: integer `2`, expected variant index 0 <= i < 2"},
          {edited_chat_custom_format(R"("text")"),
           "invalid type: string \"text\", expected internally tagged enum OpenAiCustomToolFormat"},
          {edited_chat_custom_format(R"({"type":"grammar","grammar":{"definition":"d"}})"), "missing field `syntax`"},
          {edited_chat_custom_format(R"({"type":"grammar","grammar":{}})"), "missing field `definition`"},
          {edited_chat_custom_format(R"({"type":"grammar","grammar":{"definition":"d","syntax":"pcre"}})"),
           "unknown variant `pcre`, expected `lark` or `regex`"},
          {edited_chat_custom_format(R"({"type":"grammar","grammar":{"definition":"d","syntax":"lark","flags":"i"}})"),
           "unknown field `flags`, expected `definition` or `syntax`"},
          {edited_chat_custom_format(R"({"type":"grammar","grammar":{"definition":"d","syntax":{"regex":null}}})"),
           "read"},
          {edited_chat_custom_format(
               R"({"type":"grammar","grammar":{"definition":"d","syntax":{"lark":null,"regex":null}}})"),
           "invalid value: map, expected map with a single key"},
          {edited_chat_custom_format(R"({"type":"grammar","grammar":{"definition":"d","syntax":0}})"),
           "invalid type: integer `0`, expected string or map"},
          {edited_chat_custom_format(R"({"type":"grammar","grammar":"d"})"),
           "invalid type: string \"d\", expected struct OpenAiGrammar"},
          {edited_chat_custom_format(R"({"type":"grammar","grammar":["d"]})"),
           "invalid length 1, expected struct OpenAiGrammar with 2 elements"},
          {edited_chat_custom_format(R"({"type":"grammar","grammar":{"definition":1,"syntax":"lark"}})"),
           "invalid type: integer `1`, expected a string"},
      });
  expect_intake(
      kEditedToolsResponses,
      {
          {edited_responses_custom_format(R"("text")"),
           "invalid type: string \"text\", expected internally tagged enum OpenAiResponsesCustomToolFormat"},
          {edited_responses_custom_format(R"(["grammar"])"),
           "invalid length 0, expected struct variant OpenAiResponsesCustomToolFormat::Grammar with 1 element"},
          {edited_responses_custom_format(R"({"type":"grammar","grammar":5})"),
           "invalid type: integer `5`, expected struct OpenAiResponsesGrammar"},
          {edited_responses_custom_format(R"({"type":"grammar","grammar":["d"]})"),
           "invalid length 1, expected struct OpenAiResponsesGrammar with 2 elements"},
          {edited_responses_custom_format(R"({"type":1,"grammar":{"definition":"d","syntax":{"lark":{}}}})"), "read"},
          {edited_responses_custom_format("null"), "read"},
      });
}

TEST(EditedOpenAiTools, StructuredOutputFormats) {
  const std::string schema_members = "one of `name`, `description`, `schema`, `strict`";
  const auto chat_format = [](std::string_view value) {
    return edited_tools_chat(R"("response_format":)" + std::string(value));
  };
  const auto text = [](std::string_view value) { return edited_tools_responses(R"("text":)" + std::string(value)); };
  expect_intake(
      kEditedToolsChat,
      {
          {chat_format(R"({"type":"json_schema","name":"n","schema":{}})"),
           "unknown field `name`, expected `json_schema`"},
          {chat_format(R"({"type":"json_object","json_schema":{"x":1},"strict":"x"})"), "read"},
          {chat_format(R"(["text"])"), "read"},
          {chat_format(R"(["text",{}])"), "invalid length 1, expected 0 elements in sequence"},
          {chat_format(R"({"json_schema":{"name":"n"}})"), "missing field `type`"},
          {chat_format(R"({"type":"Json_Schema"})"),
           "unknown variant `Json_Schema`, expected one of `text`, `json_object`, `json_schema`"},
          {chat_format(R"({"type":"json_schema","json_schema":{"name":null}})"),
           "invalid type: null, expected a string"},
          {chat_format(
               R"({"type":"json_schema","json_schema":{"name":"n","schema":null,"description":null,"strict":null}})"),
           "read"},
          {chat_format(R"({"type":"json_schema","json_schema":{"name":"n","schema":[]}})"),
           "invalid type: sequence, expected a map"},
          {chat_format(R"({"type":"json_schema","json_schema":["n",null,{},true]})"), "read"},
          {chat_format(R"({"type":"json_schema","json_schema":["n",null,{}]})"),
           "invalid length 3, expected struct OpenAiJsonSchema with 4 elements"},
          {chat_format(R"("json_object")"),
           "invalid type: string \"json_object\", expected internally tagged enum OpenAiResponseFormat"},
      });
  expect_intake(kEditedToolsResponses,
                {
                    {text(R"({"format":{"type":"json_schema","json_schema":{"name":"n"}}})"),
                     "unknown field `json_schema`, expected " + schema_members},
                    {text(R"({"format":{"type":"json_schema","schema":{}}})"), "missing field `name`"},
                    {text(R"({"format":{"type":"json_schema","name":"n","strict":"yes"}})"),
                     "invalid type: string \"yes\", expected a boolean"},
                    {text(R"({"format":["json_schema","n",null,{},true]})"), "read"},
                    {text(R"({"format":["json_schema","n"]})"),
                     "invalid length 1, expected struct variant OpenAiTextResponseFormat::JsonSchema with 4 elements"},
                    {text(R"({"format":["json_object",1]})"), "invalid length 1, expected 0 elements in sequence"},
                    {text(R"({"format":{"type":2,"name":"n"}})"),
                     "invalid type: integer `2`, expected variant identifier", "read"},
                    {text(R"({"format":null})"), "read"},
                    {text(R"({"format":"text"})"),
                     "invalid type: string \"text\", expected internally tagged enum OpenAiTextResponseFormat"},
                    {text(R"([{"type":"text"}])"), "read"},
                    {text("[]"), "invalid length 0, expected struct OpenAiResponsesText with 1 element"},
                    {text(R"([null,1])"), "invalid length 2, expected fewer elements in array",
                     "invalid length 2, expected 1 element in sequence"},
                    {text(R"("json")"), "invalid type: string \"json\", expected struct OpenAiResponsesText"},
                    {text("null"), "read"},
                });
  EXPECT_EQ(intake_written_body(kEditedToolsChat, chat_format(R"({"json_schema":{"name":"n"},"type":"json_schema"})")),
            R"({"model":"m","messages":[],"response_format":{"type":"json_schema","json_schema":{"name":"n"}}})");
}

}  // namespace
}  // namespace velk::drune

// Reading OpenAI Responses bodies: the outcome of each input through the
// parsed, buffered and text front ends.

#include <gtest/gtest.h>

#include "drune/openai/responses_request.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::outcome_of;
using velk::testing::Place;

std::string responses_with(std::string_view members) {
  return std::string(R"({"model":"m","input":"")") + (members.empty() ? "" : ",") + std::string(members) + "}";
}

std::string items(std::string_view list) { return std::string(R"({"model":"m","input":[)") + std::string(list) + "]}"; }

std::string tool(std::string_view t) { return responses_with(std::string(R"("tools":[)") + std::string(t) + "]"); }

const std::string kUntaggedInput = "data did not match any variant of untagged enum OpenAiResponsesInput";
const std::string kUntaggedChoice = "data did not match any variant of untagged enum OpenAiResponsesToolChoice";

TEST(OpenAiResponsesReading, RequestMembers) {
  expect_outcomes<OpenAiResponsesRequest>(
      {
          {R"({"model":"m","input":""})", "read"},
          {R"({"model":"m","input":[]})", "read"},
          {"{}", "missing field `model`"},
          {R"({"input":""})", "missing field `model`"},
          {R"({"model":"m"})", "missing field `input`"},
          {"[]", "invalid type: sequence, expected struct OpenAiResponsesRequest"},
          {R"({"model":"m","input":null})", kUntaggedInput},
          {R"({"model":"m","input":{}})", kUntaggedInput},
          {R"({"model":"m","input":5})", kUntaggedInput},
          {items(R"({"role":"user","content":"hi"},5)"), kUntaggedInput},
          {.text = responses_with(R"("stream":true,"stream":false)"),
           .outcome = "read",
           .from_buffered = "duplicate field `stream`",
           .from_text = "duplicate field `stream`"},
          {responses_with(R"("service_tier":"a","service_tier":"b")"), "read"},
          {responses_with(R"("text":{})"), "read"},
          {responses_with(R"("text":{"format":null})"), "read"},
          {responses_with(R"("text":[null])"), "read"},
          {responses_with(R"("text":{"verbosity":"low"})"), "unknown field `verbosity`, expected `format`"},
          {responses_with(R"("text":[])"), "invalid length 0, expected struct OpenAiResponsesText with 1 element"},
          {.text = responses_with(R"("text":[null,null])"),
           .outcome = "invalid length 2, expected fewer elements in array",
           .from_buffered = "invalid length 2, expected 1 element in sequence",
           .from_text = "trailing characters"},
          {responses_with(R"("text":5)"), "invalid type: integer `5`, expected struct OpenAiResponsesText"},
          {responses_with(R"("text":{"format":{"type":"json_object","strict":true}})"), "read"},
          {responses_with(R"("text":{"format":{"type":"json_schema","name":"n","strict":true}})"), "read"},
          {responses_with(R"("text":{"format":{"type":"json_schema","name":"n","title":"t"}})"),
           "unknown field `title`, expected one of `name`, `description`, `schema`, `strict`"},
          {responses_with(R"("text":{"format":{"type":"json_schema","schema":[]}})"),
           "invalid type: sequence, expected a map"},
          {responses_with(R"("text":{"format":{"type":"json_schema"}})"), "missing field `name`"},
          {responses_with(R"("text":{"format":{}})"), "missing field `type`"},
          {responses_with(R"("text":{"format":true})"),
           "invalid type: boolean `true`, expected internally tagged enum OpenAiTextResponseFormat"},
          {responses_with(R"("text":{"format":{"type":"xml"}})"),
           "unknown variant `xml`, expected one of `text`, `json_object`, `json_schema`"},
          {.text = responses_with(R"("text":{"format":{"type":1}})"),
           .outcome = "invalid type: integer `1`, expected variant identifier",
           .from_buffered = "read"},
          {.text = responses_with(R"("text":{"format":{"type":3}})"),
           .outcome = "invalid type: integer `3`, expected variant identifier",
           .from_buffered = "invalid value: integer `3`, expected variant index 0 <= i < 3"},
          {responses_with(R"("reasoning":{})"), "read"},
          {responses_with(R"("reasoning":{"effort":"max"})"),
           "unknown variant `max`, expected one of `none`, `minimal`, `low`, `medium`, `high`, `xhigh`"},
          {responses_with(R"("reasoning":{"summary":"long"})"),
           "unknown variant `long`, expected one of `auto`, `concise`, `detailed`"},
          {responses_with(R"("reasoning":{"depth":1})"),
           "unknown field `depth`, expected one of `effort`, `summary`, `generate_summary`"},
          {responses_with(R"("reasoning":"high")"), "invalid type: string \"high\", expected struct OpenAiReasoning"},
          {responses_with(R"("max_output_tokens":4294967295)"), "read"},
          {responses_with(R"("max_output_tokens":4294967296)"), "invalid value: integer `4294967296`, expected u32"},
          {responses_with(R"("max_output_tokens":-1)"), "invalid value: integer `-1`, expected u32"},
          {responses_with(R"("max_output_tokens":1.5)"), "invalid type: floating point `1.5`, expected u32"},
          {responses_with(R"("temperature":1)"), "read"},
          {responses_with(R"("include":[1])"), "invalid type: integer `1`, expected a string"},
          {responses_with(R"("metadata":[])"), "invalid type: sequence, expected a map"},
      },
      {.place = Place::Dropped});
}

TEST(OpenAiResponsesReading, MembersInAnyOrderAndExtraInOrderOfAppearance) {
  const auto a = read_openai_responses_request_value(
      Json::parse(R"({"z":1,"model":"m","temperature":1,"input":"x","a":null,"stream":true})"));
  const auto b = read_openai_responses_request_value(
      Json::parse(R"({"stream":true,"input":"x","z":1,"a":null,"temperature":1,"model":"m"})"));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.settings.extra.dump(), R"({"z":1,"a":null})");
  EXPECT_EQ(a.settings.temperature, 1.0f);
  const auto bare = read_openai_responses_request_value(Json::parse(R"({"model":"m","input":""})"));
  OpenAiResponsesRequest expected;
  expected.model = "m";
  expected.input = std::string();
  EXPECT_EQ(bare, expected);
}

TEST(OpenAiResponsesReading, ToolChoiceAlternativesInOrder) {
  const auto read = [](std::string_view c) {
    return *read_openai_responses_request_value(
                Json::parse(responses_with(std::string(R"("tool_choice":)") + std::string(c))))
                .tool_choice;
  };
  EXPECT_EQ(read(R"("auto")"), OpenAiResponsesToolChoice(OpenAiToolChoiceMode::Auto));
  EXPECT_EQ(read(R"({"auto":null})"), OpenAiResponsesToolChoice(OpenAiToolChoiceMode::Auto));
  EXPECT_EQ(read(R"({"type":"file_search"})"),
            OpenAiResponsesToolChoice(OpenAiResponsesHostedToolChoice{OpenAiResponsesHostedToolType::FileSearch}));
  EXPECT_EQ(read(R"({"type":"computer"})"),
            OpenAiResponsesToolChoice(OpenAiResponsesHostedToolChoice{OpenAiResponsesHostedToolType::Computer}));
  EXPECT_EQ(read(R"({"type":"mcp","server_label":"s"})"),
            OpenAiResponsesToolChoice(OpenAiResponsesMcpToolChoice{{}, "s", std::nullopt}));
  EXPECT_EQ(read(R"(["function","f"])"), OpenAiResponsesToolChoice(OpenAiResponsesFunctionToolChoice{{}, "f"}));
  EXPECT_EQ(read(R"({"type":"custom","name":"c"})"),
            OpenAiResponsesToolChoice(OpenAiResponsesCustomToolChoice{{}, "c"}));
  EXPECT_EQ(read(R"({"type":"apply_patch"})"), OpenAiResponsesToolChoice(OpenAiResponsesApplyPatchToolChoice{}));
  EXPECT_EQ(read(R"({"type":"shell"})"), OpenAiResponsesToolChoice(OpenAiResponsesShellToolChoice{}));
  EXPECT_EQ(read(R"({"type":"allowed_tools","mode":"required","tools":[{"type":"function","name":"f"}]})"),
            OpenAiResponsesToolChoice(OpenAiResponsesAllowedToolsChoice{
                {}, OpenAiAllowedToolsMode::Required, {Json::parse(R"({"type":"function","name":"f"})")}}));

  const auto choice = [](std::string_view c) {
    return responses_with(std::string(R"("tool_choice":)") + std::string(c));
  };
  expect_outcomes<OpenAiResponsesRequest>(
      {
          {choice(R"("any")"), kUntaggedChoice},
          {choice(R"({"type":"function"})"), kUntaggedChoice},
          {choice(R"({"type":"function","name":"f","strict":true})"), kUntaggedChoice},
          {choice(R"({"type":"allowed_tools","mode":"none","tools":[]})"), kUntaggedChoice},
          {choice(R"({"type":"allowed_tools","mode":"auto","tools":["f"]})"), kUntaggedChoice},
          {choice(R"({"type":"function","name":null})"), kUntaggedChoice},
          {choice("null"), "read"},
      },
      {.place = Place::Dropped});
}

TEST(OpenAiResponsesReading, Tools) {
  const std::string kinds =
      "one of `function`, `web_search_preview`, `file_search`, `code_interpreter`, `image_generation`, `mcp`, `custom`";
  expect_outcomes<OpenAiResponsesRequest>(
      {
          {tool(R"({"type":"web_search_preview","search_context_size":"low"})"), "read"},
          {tool(R"({"type":"function"})"), "missing field `name`"},
          {tool(R"({"type":"function","name":"f","parameters":[]})"), "invalid type: sequence, expected a map"},
          {tool(R"({"type":"function","name":"f","parameters":null,"other":1})"), "read"},
          {tool(R"({"type":"file_search","vector_store_ids":[]})"), "read"},
          {tool(R"({"type":"file_search","vector_store_ids":null})"), "invalid type: null, expected a sequence"},
          {tool(R"({"type":"mcp","server_url":"u"})"), "missing field `server_label`"},
          {tool(R"({"type":"mcp"})"), "missing field `server_label`"},
          {tool(R"({"type":"mcp","server_label":"l","server_url":"u","allowed_tools":null})"), "read"},
          {tool(
               R"({"type":"custom","name":"c","format":{"type":"grammar","grammar":{"definition":"d","syntax":"lark"},"x":1}})"),
           "unknown field `x`, expected `grammar`"},
          {tool(R"({"type":"custom","name":"c","format":{"type":"text","x":1}})"), "read"},
          {tool(
               R"({"type":"custom","name":"c","format":{"type":"grammar","grammar":{"definition":"d","syntax":"x"}}})"),
           "unknown variant `x`, expected `lark` or `regex`"},
          {tool(
               R"({"type":"custom","name":"c","format":{"type":"grammar","grammar":{"definition":"d","syntax":{"regex":null}}}})"),
           "read"},
          {tool(R"({"type":"custom","name":"c","format":{"type":"grammar","grammar":{"definition":"d","syntax":1}}})"),
           "invalid type: integer `1`, expected string or map"},
          {tool(R"({"type":"custom","name":"c","format":{"type":"grammar","grammar":{}}})"),
           "missing field `definition`"},
          {tool(
               R"({"type":"custom","name":"c","format":{"type":"grammar","grammar":{"definition":"d","syntax":"lark","y":1}}})"),
           "unknown field `y`, expected `definition` or `syntax`"},
          {tool(R"({"type":"custom","name":"c","format":{"type":1,"grammar":["d","regex"]}})"), "read"},
          {tool(R"({"type":"custom","name":"c","format":{"type":2}})"),
           "invalid value: integer `2`, expected variant index 0 <= i < 2"},
          {tool(R"({"type":"shell"})"), "unknown variant `shell`, expected " + kinds},
          {tool(R"(["function","f"])"),
           "invalid length 1, expected struct variant OpenAiResponsesTool::Function with 4 elements"},
          {tool(R"(["function","f",null,null,null])"), "read"},
          {tool(R"(["web_search_preview",1])"), "invalid length 1, expected 0 elements in sequence"},
          {tool(R"(["mcp","l"])"),
           "invalid length 1, expected struct variant OpenAiResponsesTool::Mcp with 3 elements"},
          {.text = tool(R"({"type":7})"),
           .outcome = "invalid type: integer `7`, expected variant identifier",
           .from_buffered = "invalid value: integer `7`, expected variant index 0 <= i < 7"},
          {.text = tool(R"({"type":5})"),
           .outcome = "invalid type: integer `5`, expected variant identifier",
           .from_buffered = "missing field `server_label`"},
          {.text = tool(R"({"type":1})"),
           .outcome = "invalid type: integer `1`, expected variant identifier",
           .from_buffered = "read"},
          {tool("5"), "invalid type: integer `5`, expected internally tagged enum OpenAiResponsesTool"},
      },
      {.place = Place::Dropped});
}

TEST(OpenAiResponsesReading, InputItems) {
  const std::string item_kinds =
      "one of `message`, `function_call`, `function_call_output`, `reasoning`, `input_file`, `input_image`";
  const std::string part_kinds = "one of `input_text`, `output_text`, `input_image`, `input_file`";
  const std::string untagged_output = "data did not match any variant of untagged enum OpenAiFunctionCallOutput";
  // Items are read from their own parsed values: a list that fails gives
  // the input's untagged message; the item reader gives its own.
  expect_outcomes<OpenAiResponseItem>(
      {
          {R"({"type":"message","role":"user","content":[{"type":"input_text","text":"a"}],"id":"x","status":"s"})",
           "read"},
          {R"({"type":"message","role":"user","content":[{"type":"output_text","text":"a","annotations":[]}]})",
           "read"},
          {R"({"type":"reasoning"})", "read"},
          {R"({"type":"reasoning","summary":null})", "invalid type: null, expected a sequence"},
          {R"({"type":"reasoning","summary":[{"type":"summary_text"}]})", "missing field `text`"},
          {R"({"type":"reasoning","summary":[{"type":"x"}]})", "unknown variant `x`, expected `summary_text`"},
          {R"({"type":"reasoning","summary":[{"type":1,"text":"t"}]})",
           "invalid value: integer `1`, expected variant index 0 <= i < 1"},
          {R"({"type":"function_call","call_id":"c","name":"n"})", "missing field `arguments`"},
          {R"({"type":"function_call"})", "missing field `call_id`"},
          {R"({"type":"function_call_output","call_id":"c","output":"s"})", "read"},
          {R"({"type":"function_call_output","call_id":"c","output":[]})", "read"},
          {R"({"type":"function_call_output","call_id":"c","output":{}})", untagged_output},
          {R"({"type":"function_call_output","call_id":"c","output":5})", untagged_output},
          {R"({"type":"function_call_output","call_id":"c","output":[{"type":"audio"}]})", untagged_output},
          {R"({"type":"message","role":"u","content":[{"type":"audio"}]})",
           "unknown variant `audio`, expected " + part_kinds},
          {R"({"type":"message","role":"u","content":"hi"})", "invalid type: string \"hi\", expected a sequence"},
          {R"({"type":"message","role":"u","content":{}})", "invalid type: map, expected a sequence"},
          {R"({"type":"message","role":"u","content":[{"type":1,"text":"a"}]})", "read"},
          {R"({"type":"message","role":"u","content":[{"type":2,"image_url":"i"}]})", "read"},
          {R"({"type":"message","role":"u","content":[{"type":4}]})",
           "invalid value: integer `4`, expected variant index 0 <= i < 4"},
          {R"({"type":"message","role":"u","content":[5]})",
           "invalid type: integer `5`, expected internally tagged enum OpenAiResponseContentPart"},
          {.text = R"({"type":0,"role":"u","content":[]})",
           .outcome = "invalid type: integer `0`, expected variant identifier",
           .from_buffered = "read"},
          {R"({"type":"file"})", "unknown variant `file`, expected " + item_kinds},
          {R"({"role":"user"})", "missing field `type`"},
          {R"(["function_call","c","n","a"])", "read"},
          {R"(["message","user"])",
           "invalid length 1, expected struct variant OpenAiResponseItem::Message with 2 elements"},
          {R"(["reasoning"])", "read"},
          {R"(["input_image","u"])", "read"},
          {R"(["input_file","a","b"])", "invalid length 2, expected 1 element in sequence"},
          {R"(["message","user","hi"])", "invalid type: string \"hi\", expected a sequence"},
          {"[]", "missing field `type`"},
          {"true", "invalid type: boolean `true`, expected internally tagged enum OpenAiResponseItem"},
      },
      {.place = Place::Dropped});
  // Within a request's input the item's own tag is read from a parsed value
  // in every front end.
  expect_outcomes<OpenAiResponsesRequest>(
      {
          {items(R"({"type":0,"role":"u","content":[]})"), kUntaggedInput},
          {items(R"({"role":"assistant","content":"hi"},{"type":"input_image","image_url":"u","detail":null})"),
           "read"},
          {items(R"(["message","user","hi"])"), kUntaggedInput},
      },
      {.place = Place::Dropped});
}

TEST(OpenAiResponsesReading, InputShorthands) {
  const auto read_item = [](std::string_view text) { return normalize_openai_input_item(Json::parse(text)); };
  EXPECT_EQ(read_item(R"({"role":"assistant","content":"hi"})"),
            OpenAiResponseItem(OpenAiMessageItem{"assistant", {OpenAiOutputTextPart{"hi"}}}));
  EXPECT_EQ(read_item(R"({"role":"Assistant","content":"hi"})"),
            OpenAiResponseItem(OpenAiMessageItem{"Assistant", {OpenAiInputTextPart{"hi"}}}));
  EXPECT_EQ(read_item(R"({"content":"hi","role":"user","type":"message"})"),
            OpenAiResponseItem(OpenAiMessageItem{"user", {OpenAiInputTextPart{"hi"}}}));
  EXPECT_EQ(read_item(R"({"role":"u","content":[]})"), OpenAiResponseItem(OpenAiMessageItem{"u", {}}));

  const auto failure = [&](std::string_view text) { return outcome_of([&] { static_cast<void>(read_item(text)); }); };
  EXPECT_EQ(failure(R"({"type":"message","content":"hi"})"), "missing field `role`");
  EXPECT_EQ(failure(R"({"content":"hi"})"), "missing field `type`");
  EXPECT_EQ(failure(R"({"role":5,"content":"hi"})"), "invalid type: integer `5`, expected a string");

  // The rewrite itself: the type is added after the members, the content
  // is replaced in its place.
  Json element = Json::parse(R"({"content":"hi","role":7,"x":1})");
  normalize_openai_input_item_shorthands(element);
  EXPECT_EQ(element.dump(), R"({"content":[{"type":"input_text","text":"hi"}],"role":7,"x":1,"type":"message"})");
  Json other = Json::parse(R"({"type":"input_file","content":"x"})");
  normalize_openai_input_item_shorthands(other);
  EXPECT_EQ(other.dump(), R"({"type":"input_file","content":"x"})");
}

}  // namespace
}  // namespace velk::drune

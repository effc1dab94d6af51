// Reading OpenAI chat bodies: the outcome of each input through the parsed,
// buffered and text front ends.

#include <gtest/gtest.h>

#include "drune/openai/chat_request.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::outcome_of;
using velk::testing::Place;

// A chat body with these further members.
std::string body(std::string_view members) {
  return std::string(R"({"model":"m","messages":[])") + (members.empty() ? "" : ",") + std::string(members) + "}";
}

// A chat body holding this one message.
std::string message(std::string_view text) {
  return std::string(R"({"model":"m","messages":[)") + std::string(text) + "]}";
}

const std::string kUntaggedContent = "data did not match any variant of untagged enum OpenAiMessageContent";

TEST(OpenAiChatReading, RequestMembers) {
  const std::string dup = "duplicate field `stream`";
  expect_outcomes<OpenAiChatRequest>(
      {
          {"[]", "invalid type: sequence, expected struct OpenAiChatRequest"},
          {"5", "invalid type: integer `5`, expected struct OpenAiChatRequest"},
          {"{}", "missing field `model`"},
          {R"({"messages":[]})", "missing field `model`"},
          {R"({"model":"m"})", "missing field `messages`"},
          {R"({"model":"m","messages":null})", "invalid type: null, expected a sequence"},
          {body(""), "read"},
          {body(R"("stream":null,"tools":null,"tool_choice":null,"response_format":null)"), "read"},
          {body(R"("stream":1)"), "invalid type: integer `1`, expected a boolean"},
          {body(R"("tools":5)"), "invalid type: integer `5`, expected a sequence"},
          {.text = body(R"("stream":true,"stream":false)"), .outcome = "read", .from_buffered = dup, .from_text = dup},
          {.text = body(R"("temperature":0.5,"temperature":1)"),
           .outcome = "read",
           .from_buffered = "duplicate field `temperature`",
           .from_text = "duplicate field `temperature`"},
          {body(R"("my_flag":1,"my_flag":2)"), "read"},
          {body(R"("stream_options":{})"), "read"},
          {body(R"("stream_options":[true,null])"), "read"},
          {body(R"("stream_options":{"include_usage":true,"x":1})"),
           "unknown field `x`, expected `include_usage` or `include_obfuscation`"},
          {body(R"("stream_options":[])"), "invalid length 0, expected struct OpenAiStreamOptions with 2 elements"},
          {body(R"("stream_options":[true])"), "invalid length 1, expected struct OpenAiStreamOptions with 2 elements"},
          {.text = body(R"("stream_options":[true,null,1])"),
           .outcome = "invalid length 3, expected fewer elements in array",
           .from_buffered = "invalid length 3, expected 2 elements in sequence",
           .from_text = "trailing characters"},
          {body(R"("stream_options":"x")"), "invalid type: string \"x\", expected struct OpenAiStreamOptions"},
          {body(R"("temperature":"hot")"), "invalid type: string \"hot\", expected f32"},
          // A bad value comes before a missing member, and a member of the body
          // before a settings member.
          {R"({"messages":[{"role":"a"},{"role":"b"},{"role":5}]})", "invalid type: integer `5`, expected a string"},
          {R"({"temperature":"hot","messages":[]})", "missing field `model`"},
      },
      {.place = Place::Dropped});
}

TEST(OpenAiChatReading, UnclaimedMembersLandInExtraInOrder) {
  const auto request = read_openai_chat_request_value(
      Json::parse(R"({"b":1,"model":"m","settings":{"temperature":1},"messages":[],"a":null})"));
  EXPECT_EQ(request.settings.extra.dump(), R"({"b":1,"settings":{"temperature":1},"a":null})");
  EXPECT_EQ(request.settings.temperature, std::nullopt);
  OpenAiChatSettings expected;
  expected.extra = request.settings.extra;
  EXPECT_EQ(request.settings, expected);
}

TEST(OpenAiChatReading, Messages) {
  const std::string nine = R"(["user","hi",null,null,null,null,[],null,1])";
  expect_outcomes<OpenAiChatRequest>(
      {
          {message("{}"), "missing field `role`"},
          {message(R"({"role":null})"), "invalid type: null, expected a string"},
          {message(R"({"role":"developer","content":null,"cache_control":{"x":[1]}})"), "read"},
          {message(R"({"role":"u","content":[{"type":"text","text":"a"},5]})"), kUntaggedContent},
          {message(R"({"role":"u","content":{"type":"text"}})"), kUntaggedContent},
          {message(R"({"role":"u","content":5})"), kUntaggedContent},
          {message(R"({"role":"u","annotations":null})"), "invalid type: null, expected a sequence"},
          {message(
               R"({"role":"u","tool_calls":[{"id":"1","type":"function","function":{"name":"f","arguments":"{}"},"index":0}]})"),
           "unknown field `index`, expected one of `id`, `type`, `function`"},
          {message(R"({"role":"u","tool_calls":[{"id":"1","type":"x","function":{"name":"f","arguments":{"x":1}}}]})"),
           "invalid type: map, expected a string"},
          {message(R"({"role":"u","tool_calls":[{"id":"1","type":"x","function":{"name":"f","arguments":"","y":1}}]})"),
           "unknown field `y`, expected `name` or `arguments`"},
          {message(R"({"role":"u","tool_calls":[{"id":"1"}]})"), "missing field `type`"},
          {message(R"({"role":"u","tool_calls":[{}]})"), "missing field `id`"},
          {message(
               R"({"role":"u","annotations":[{"type":"other","url_citation":{"url":"u","title":"t","start_index":0,"end_index":0,"z":1},"q":2}]})"),
           "read"},
          {message(R"({"role":"u","annotations":[{"type":"url_citation"}]})"), "missing field `url_citation`"},
          {message(
               R"({"role":"u","annotations":[{"type":"c","url_citation":{"url":"u","title":"t","start_index":-1,"end_index":0}}]})"),
           "invalid value: integer `-1`, expected u32"},
          {message(
               R"({"role":"u","annotations":[{"type":"c","url_citation":{"url":"u","title":"t","start_index":0,"end_index":4294967296}}]})"),
           "invalid value: integer `4294967296`, expected u32"},
          {message(R"({"role":"u","audio":{"id":"a","expires_at":1,"data":"d"}})"), "missing field `transcript`"},
          {message(R"({"role":"u","audio":{"id":"a","expires_at":1.5,"data":"d","transcript":"t"}})"),
           "invalid type: floating point `1.5`, expected u64"},
          {message(R"({"role":"u","audio":"x"})"), "invalid type: string \"x\", expected struct OpenAiMessageAudio"},
          {message(R"(["user","hi",null,null,null,null,[],null])"), "read"},
          {message(R"(["user","hi"])"), "invalid length 2, expected struct OpenAiChatMessage with 8 elements"},
          {message(R"(["user","hi",null,null,null,null])"),
           "invalid length 7, expected struct OpenAiChatMessage with 8 elements"},
          {.text = message(nine),
           .outcome = "invalid length 9, expected fewer elements in array",
           .from_buffered = "invalid length 9, expected 8 elements in sequence",
           .from_text = "trailing characters"},
          {message("5"), "invalid type: integer `5`, expected struct OpenAiChatMessage"},
          {message(R"({"role":"u","tool_calls":[["1","function",["f","{}"]]]})"), "read"},
          {message(R"({"role":"u","tool_calls":[["1","function"]]})"),
           "invalid length 2, expected struct OpenAiToolCall with 3 elements"},
      },
      {.place = Place::Dropped});
}

TEST(OpenAiChatReading, MessageRecordsFromPositionalForms) {
  const auto request =
      read_openai_chat_request_value(Json::parse(message(R"(["user","hi",null,null,null,null,[],null])")));
  OpenAiChatMessage expected;
  expected.role = "user";
  expected.content = OpenAiMessageContent("hi");
  EXPECT_EQ(request.messages.at(0), expected);
}

// Content parts are always read from a buffered value: a message's parts
// take an integer tag in every front end.
TEST(OpenAiChatReading, ContentParts) {
  const auto parts = [](std::string_view part) {
    return message(std::string(R"({"role":"u","content":[)") + std::string(part) + "]}");
  };
  expect_outcomes<OpenAiChatRequest>(
      {
          {parts(R"({"text":"a","type":"text"})"), "read"},
          {parts(R"({"type":0,"text":"a"})"), "read"},
          {parts(R"(["text","Hello"])"), "read"},
          {parts(R"({"type":"file","file":{}})"), "read"},
          {parts(R"({"type":"image_url","image_url":{"url":"u","detail":null}})"), "read"},
          {parts(R"({"type":"text","text":"a","cache_control":{}})"), kUntaggedContent},
      },
      {.place = Place::Dropped});
  // The part's own messages, read as a part or a part list by itself.
  expect_outcomes<OpenAiContentPart>(
      {
          {R"({"type":"text","text":"a","cache_control":{}})", "unknown field `cache_control`, expected `text`"},
          {R"({"type":"Text"})", "unknown variant `Text`, expected one of `text`, `image_url`, `input_audio`, `file`"},
          {R"({"type":"refusal","refusal":"x"})",
           "unknown variant `refusal`, expected one of `text`, `image_url`, `input_audio`, `file`"},
          {.text = R"({"type":0,"text":"a"})",
           .outcome = "invalid type: integer `0`, expected variant identifier",
           .from_buffered = "read"},
          {.text = R"({"type":4})",
           .outcome = "invalid type: integer `4`, expected variant identifier",
           .from_buffered = "invalid value: integer `4`, expected variant index 0 <= i < 4"},
          {R"(["text"])", "invalid length 0, expected struct variant OpenAiContentPart::Text with 1 element"},
          {R"(["text","a","b"])", "invalid length 2, expected 1 element in sequence"},
          {"[]", "missing field `type`"},
          {"true", "invalid type: boolean `true`, expected internally tagged enum OpenAiContentPart"},
          {R"({"type":"image_url","image_url":"x"})", "invalid type: string \"x\", expected struct OpenAiImageUrl"},
          {R"({"type":"image_url","image_url":{"url":"u","format":"f"}})",
           "unknown field `format`, expected `url` or `detail`"},
          {R"({"type":"image_url","image_url":["u"]})",
           "invalid length 1, expected struct OpenAiImageUrl with 2 elements"},
          {R"({"type":"input_audio","input_audio":{"data":"d"}})", "missing field `format`"},
          {R"({"type":"input_audio","input_audio":{}})", "missing field `data`"},
          {R"({"type":"file","file":{"name":"x"}})",
           "unknown field `name`, expected one of `file_id`, `file_data`, `filename`"},
          {R"({"type":"file","file":[null,null,null,null]})", "invalid length 4, expected 3 elements in sequence"},
          {R"({"type":"text","text":null})", "invalid type: null, expected a string"},
          {.text = R"({"type":"text","type":"text","text":"a"})",
           .outcome = "read",
           .from_buffered = "duplicate field `type`",
           .from_text = "duplicate field `type`"},
          {R"({"text":"a"})", "missing field `type`"},
      },
      {.place = Place::Dropped});
  expect_outcomes<std::vector<OpenAiContentPart>>(
      {
          {"[]", "read"},
          {R"({"type":"text"})", "invalid type: map, expected a sequence"},
      },
      {.place = Place::Dropped});
}

TEST(OpenAiChatReading, Settings) {
  const std::string effort_list = "one of `none`, `minimal`, `low`, `medium`, `high`, `xhigh`";
  expect_outcomes<OpenAiChatRequest>(
      {
          {body(R"("temperature":2,"n":0,"top_logprobs":1000,"seed":-5,"store":null)"), "read"},
          {body(R"("n":2.0)"), "invalid type: floating point `2.0`, expected u32"},
          {body(R"("n":-1)"), "invalid value: integer `-1`, expected u32"},
          {body(R"("max_tokens":4294967296)"), "invalid value: integer `4294967296`, expected u32"},
          {body(R"("seed":9223372036854775808)"), "invalid value: integer `9223372036854775808`, expected i64"},
          {body(R"("seed":1.5)"), "invalid type: floating point `1.5`, expected i64"},
          {body(R"("store":1)"), "invalid type: integer `1`, expected a boolean"},
          {body(R"("user":1)"), "invalid type: integer `1`, expected a string"},
          {body(R"("stop":"END")"), "read"},
          {body(R"("stop":[])"), "read"},
          {body(R"("stop":["a",5])"), "data did not match any variant of untagged enum OpenAiStop"},
          {body(R"("stop":5)"), "data did not match any variant of untagged enum OpenAiStop"},
          {body(R"("reasoning_effort":{"xhigh":null})"), "read"},
          {body(R"("reasoning_effort":"High")"), "unknown variant `High`, expected " + effort_list},
          {body(R"("reasoning_effort":2)"), "invalid type: integer `2`, expected string or map"},
          {body(R"("reasoning_effort":{"low":null,"high":null})"),
           "invalid value: map, expected map with a single key"},
          {body(R"("reasoning_effort":{"low":1})"), "invalid type: integer `1`, expected unit"},
          {body(R"("modalities":["text","image"])"), "unknown variant `image`, expected `text` or `audio`"},
          {body(R"("modalities":"text")"), "invalid type: string \"text\", expected a sequence"},
          {body(R"("audio":{"voice":"alloy","format":"ogg"})"),
           "unknown variant `ogg`, expected one of `wav`, `aac`, `mp3`, `flac`, `opus`, `pcm16`"},
          {body(R"("audio":{"voice":"alloy"})"), "missing field `format`"},
          {body(R"("audio":{"voice":"verse","format":"mp3"})"),
           "data did not match any variant of untagged enum OpenAiVoice"},
          {body(R"("audio":{"voice":{"id":"voice-1"},"format":"wav"})"), "read"},
          {body(R"("audio":{"voice":"alloy","format":"wav","speed":1})"),
           "unknown field `speed`, expected `voice` or `format`"},
          {body(R"("audio":[])"), "invalid length 0, expected struct OpenAiChatAudio with 2 elements"},
          {body(R"("audio":["alloy","wav",1])"), "invalid length 3, expected 2 elements in sequence"},
          {body(R"("audio":{"voice":{"id":"v","x":1},"format":"wav"})"),
           "data did not match any variant of untagged enum OpenAiVoice"},
          {body(R"("prediction":{"type":"content","content":"some text"})"), "read"},
          {body(R"("prediction":{"type":"content","content":[{"type":"text","text":"a"}]})"), "read"},
          {body(R"("prediction":{"type":"content","content":[{"type":0,"text":"a"}]})"), "read"},
          {body(R"("prediction":{"type":"content"})"), "missing field `content`"},
          {body(R"("prediction":{})"), "missing field `type`"},
          {body(R"("prediction":{"type":"text","content":"a"})"), "unknown variant `text`, expected `content`"},
          {body(R"("prediction":{"type":"content","content":[{"type":"image_url"}]})"),
           "data did not match any variant of untagged enum OpenAiPredictionPayload"},
          {body(R"("prediction":{"type":"content","content":[{"type":"text","text":"a","x":1}]})"),
           "data did not match any variant of untagged enum OpenAiPredictionPayload"},
          {body(R"("prediction":5)"), "invalid type: integer `5`, expected struct OpenAiPredictionContent"},
          {body(R"("metadata":["a"])"), "invalid type: sequence, expected a map"},
          {body(R"("metadata":{"k":1},"logit_bias":{})"), "read"},
      },
      {.place = Place::Dropped});
}

TEST(OpenAiChatReading, ToolsAndToolChoice) {
  const auto tool = [](std::string_view t) { return body(std::string(R"("tools":[)") + std::string(t) + "]"); };
  const auto choice = [](std::string_view c) { return body(std::string(R"("tool_choice":)") + std::string(c)); };
  const std::string untagged = "data did not match any variant of untagged enum OpenAiChatToolChoice";
  expect_outcomes<OpenAiChatRequest>(
      {
          {tool(R"({"type":"function","function":{"name":"f"}})"), "read"},
          {tool(R"({"function":{"name":"f"},"type":"function"})"), "read"},
          {tool(R"(["function",{"name":"f"}])"), "read"},
          {tool(R"({"type":"function","function":{"name":"f"},"strict":true})"),
           "unknown field `strict`, expected `function`"},
          {tool(R"({"type":"web_search"})"), "unknown variant `web_search`, expected `function` or `custom`"},
          {tool(R"({"function":{"name":"f"}})"), "missing field `type`"},
          {.text = tool(R"({"type":"function","type":"function","function":{"name":"f"}})"),
           .outcome = "read",
           .from_buffered = "duplicate field `type`",
           .from_text = "duplicate field `type`"},
          {.text = tool(R"({"type":1,"custom":{"name":"c"}})"),
           .outcome = "invalid type: integer `1`, expected variant identifier",
           .from_buffered = "read"},
          {.text = tool(R"({"type":2,"custom":{"name":"c"}})"),
           .outcome = "invalid type: integer `2`, expected variant identifier",
           .from_buffered = "invalid value: integer `2`, expected variant index 0 <= i < 2"},
          {tool(R"({"type":"function","function":{"name":"f","parameters":5}})"),
           "invalid type: integer `5`, expected a map"},
          {tool(R"({"type":"function","function":{"name":"f","parameters":null}})"), "read"},
          {tool(R"({"type":"function","function":{"name":"f","strict":"yes"}})"),
           "invalid type: string \"yes\", expected a boolean"},
          {tool(R"({"type":"function","function":{"name":"f","x":1}})"),
           "unknown field `x`, expected one of `name`, `description`, `parameters`, `strict`"},
          {tool(R"({"type":"function","function":["f",null,null]})"),
           "invalid length 3, expected struct OpenAiFunction with 4 elements"},
          {tool(R"({"type":"function"})"), "missing field `function`"},
          {tool(R"(["function"])"), "invalid length 0, expected struct variant OpenAiTool::Function with 1 element"},
          {tool(R"({"type":"custom","custom":{"name":"c","format":{"type":"text","anything":1}}})"), "read"},
          {tool(
               R"({"type":"custom","custom":{"name":"c","format":{"type":1,"grammar":{"definition":"x","syntax":"lark"}}}})"),
           "read"},
          {tool(R"({"type":"custom","custom":{"name":"c","format":{"type":"text"},"x":1}})"),
           "unknown field `x`, expected one of `name`, `description`, `format`"},
          {tool(R"({"type":"custom","custom":{"name":"c","format":["text",1]}})"),
           "invalid length 1, expected 0 elements in sequence"},
          {tool(
               R"({"type":"custom","custom":{"name":"c","format":{"type":"grammar","grammar":{"definition":"x","syntax":"ebnf"}}}})"),
           "unknown variant `ebnf`, expected `lark` or `regex`"},
          {tool(R"({"type":"custom","custom":{"name":"c","format":{"type":"grammar","grammar":{"definition":"x"}}}})"),
           "missing field `syntax`"},
          {tool(R"({"type":"custom","custom":{"name":"c","format":{"type":"grammar","grammar":{}}}})"),
           "missing field `definition`"},
          {tool(
               R"({"type":"custom","custom":{"name":"c","format":{"type":"grammar","grammar":{"definition":"x","syntax":"lark"},"y":1}}})"),
           "unknown field `y`, expected `grammar`"},
          {choice(R"("auto")"), "read"},
          {choice(R"({"auto":null})"), "read"},
          {choice(R"("any")"), untagged},
          {choice(R"({"type":"function","function":{"name":"f"}})"), "read"},
          {choice(R"({"type":"function","function":{"name":"f"},"strict":true})"), untagged},
          {choice(R"({"type":"function","function":{}})"), untagged},
          {choice(R"({"type":"allowed_tools","allowed_tools":{"mode":"required","tools":[{"type":"function"}]}})"),
           "read"},
          {choice(R"({"type":"allowed_tools","allowed_tools":{"mode":"required","tools":["f"]}})"), untagged},
          {choice(R"({"type":"allowed_tools","allowed_tools":{"mode":"none","tools":[]}})"), untagged},
          {choice(R"({"type":"custom","custom":{"name":"c"}})"), "read"},
          {choice(R"(["function",["f"]])"), "read"},
      },
      {.place = Place::Dropped});
}

TEST(OpenAiChatReading, ToolChoiceAlternativesInOrder) {
  const auto read = [](std::string_view c) {
    return *read_openai_chat_request_value(Json::parse(body(std::string(R"("tool_choice":)") + std::string(c))))
                .tool_choice;
  };
  EXPECT_EQ(read(R"({"required":null})"), OpenAiChatToolChoice(OpenAiToolChoiceMode::Required));
  EXPECT_EQ(read(R"({"type":"allowed_tools","allowed_tools":{"mode":"auto","tools":[{}]}})"),
            OpenAiChatToolChoice(OpenAiAllowedToolsChoice{{}, {OpenAiAllowedToolsMode::Auto, {Json::object()}}}));
  EXPECT_EQ(read(R"({"type":"function","function":{"name":"f"}})"),
            OpenAiChatToolChoice(OpenAiNamedFunctionToolChoice{{}, {"f"}}));
  EXPECT_EQ(read(R"({"type":"custom","custom":{"name":"c"}})"),
            OpenAiChatToolChoice(OpenAiNamedCustomToolChoice{{}, {"c"}}));
}

TEST(OpenAiChatReading, ResponseFormat) {
  const auto format = [](std::string_view f) { return body(std::string(R"("response_format":)") + std::string(f)); };
  const std::string tags = "one of `text`, `json_object`, `json_schema`";
  expect_outcomes<OpenAiChatRequest>(
      {
          {format(R"({"type":"text"})"), "read"},
          {format(R"({"type":"json_object","extra":1})"), "read"},
          {format(R"({"type":"json_schema","json_schema":{"name":"answer"}})"), "read"},
          {format(R"(["json_schema",{"name":"a"}])"), "read"},
          {format(R"({"type":"json_schema","name":"answer","schema":{}})"),
           "unknown field `name`, expected `json_schema`"},
          {format(R"({"type":"json_schema"})"), "missing field `json_schema`"},
          {format(R"({"type":"json_schema","json_schema":{"schema":{}}})"), "missing field `name`"},
          {format(R"({"type":"json_schema","json_schema":{"name":"a","schema":true}})"),
           "invalid type: boolean `true`, expected a map"},
          {format(R"({"type":"json_schema","json_schema":{"name":"a","strict":"yes"}})"),
           "invalid type: string \"yes\", expected a boolean"},
          {format(R"({"type":"json_schema","json_schema":{"name":"a","title":"x"}})"),
           "unknown field `title`, expected one of `name`, `description`, `schema`, `strict`"},
          {format(R"({"type":"json_schema","json_schema":["a",null,null]})"),
           "invalid length 3, expected struct OpenAiJsonSchema with 4 elements"},
          {format(R"({"type":"json_schema","json_schema":["a",null,null,null,1]})"),
           "invalid length 5, expected 4 elements in sequence"},
          {format(R"(["json_schema"])"),
           "invalid length 0, expected struct variant OpenAiResponseFormat::JsonSchema with 1 element"},
          {format(R"({"type":"xml"})"), "unknown variant `xml`, expected " + tags},
          {format("{}"), "missing field `type`"},
          {.text = format(R"({"type":1})"),
           .outcome = "invalid type: integer `1`, expected variant identifier",
           .from_buffered = "read"},
          {.text = format(R"({"type":3})"),
           .outcome = "invalid type: integer `3`, expected variant identifier",
           .from_buffered = "invalid value: integer `3`, expected variant index 0 <= i < 3"},
          {format(R"(["text",1])"), "invalid length 1, expected 0 elements in sequence"},
          {format(R"("json_object")"),
           "invalid type: string \"json_object\", expected internally tagged enum OpenAiResponseFormat"},
      },
      {.place = Place::Dropped});
}

}  // namespace
}  // namespace velk::drune

namespace velk::drune {
namespace {

// The buffered readers of a citation and a tool call's function, as the
// request envelope calls them.
TEST(OpenAiChatReading, CitationAndFunctionCallFromBufferedValues) {
  const auto failure = [](auto read, std::string_view text) {
    return outcome_of([&] { static_cast<void>(read(record::content_from_json(Json::parse(text)))); });
  };
  EXPECT_EQ(openai_url_citation_from_content(record::content_from_json(
                Json::parse(R"({"title":"t","x":[1],"url":"u","end_index":9,"start_index":2})"))),
            (OpenAiUrlCitation{"u", "t", 2, 9}));
  EXPECT_EQ(openai_tool_function_call_from_content(record::content_from_json(Json::parse(R"(["f","{}"])"))),
            (OpenAiToolFunctionCall{"f", "{}"}));

  const auto citation = openai_url_citation_from_content;
  const auto function = openai_tool_function_call_from_content;
  EXPECT_EQ(failure(citation, R"({"url":"u","title":"t","start_index":0})"), "missing field `end_index`");
  EXPECT_EQ(failure(citation, R"(["u","t",0])"), "invalid length 3, expected struct OpenAiUrlCitation with 4 elements");
  EXPECT_EQ(failure(citation, R"(["u","t",0,1,2])"), "invalid length 5, expected 4 elements in sequence");
  EXPECT_EQ(failure(citation, R"(["u","t",1.0,1])"), "invalid type: floating point `1.0`, expected u32");
  EXPECT_EQ(failure(citation, R"("u")"), "invalid type: string \"u\", expected struct OpenAiUrlCitation");
  EXPECT_EQ(failure(function, R"({"name":"f","arguments":"","id":1})"),
            "unknown field `id`, expected `name` or `arguments`");
  EXPECT_EQ(failure(function, R"({"arguments":""})"), "missing field `name`");
  EXPECT_EQ(failure(function, R"(["f"])"), "invalid length 1, expected struct OpenAiToolFunctionCall with 2 elements");
  EXPECT_EQ(failure(function, R"(["f","a",null])"), "invalid length 3, expected 2 elements in sequence");
  EXPECT_EQ(failure(function, "null"), "invalid type: null, expected struct OpenAiToolFunctionCall");
}

}  // namespace
}  // namespace velk::drune

namespace velk::drune {
namespace {

// Keys of a buffered map that Python handed over: a text, bytes compared
// byte for byte, or an unsigned integer naming the member by position.
record::Content chat_key_text(std::string text) { return record::Content(std::move(text)); }
record::Content chat_key_bytes(std::string bytes) { return record::Content(record::Content::Bytes{std::move(bytes)}); }
record::Content chat_key_position(std::uint64_t position) { return record::Content(position); }

TEST(OpenAiChatReading, CitationAndFunctionCallKeysOfEveryKind) {
  using record::Content;
  const Content citation(Content::Entries{
      {chat_key_position(0), chat_key_text("https://a")},
      {chat_key_bytes("title"), chat_key_bytes("A")},
      {chat_key_position(9), chat_key_text("skipped")},
      {chat_key_bytes("\xff"), chat_key_text("skipped")},
      {chat_key_text("start_index"), Content(std::uint64_t{0})},
      {chat_key_position(3), Content(std::uint64_t{4294967295})},
  });
  EXPECT_EQ(openai_url_citation_from_content(citation), (OpenAiUrlCitation{"https://a", "A", 0, 4294967295}));

  const auto function_outcome = [](Content::Entries extra) {
    Content::Entries entries{{chat_key_bytes("name"), chat_key_text("f")}, {chat_key_position(1), chat_key_text("{}")}};
    for (auto& entry : extra) entries.push_back(std::move(entry));
    return outcome_of([&] { static_cast<void>(openai_tool_function_call_from_content(Content(std::move(entries)))); });
  };
  EXPECT_EQ(function_outcome({}), "read");
  EXPECT_EQ(function_outcome({{chat_key_position(2), chat_key_text("x")}}),
            "invalid value: integer `2`, expected field index 0 <= i < 2");
  EXPECT_EQ(function_outcome({{chat_key_bytes("id"), chat_key_text("x")}}),
            "unknown field `id`, expected `name` or `arguments`");
  EXPECT_EQ(function_outcome({{chat_key_bytes("i\xc3"), chat_key_text("x")}}),
            "unknown field `i\xef\xbf\xbd`, expected `name` or `arguments`");
  EXPECT_EQ(function_outcome({{Content(std::int64_t{-2}), chat_key_text("x")}}),
            "invalid type: integer `-2`, expected field identifier");
  EXPECT_EQ(function_outcome({{Content(Content::Entries{}), chat_key_text("x")}}),
            "invalid type: map, expected field identifier");

  // The tool call around a function: bytes keys too.
  const Content tool_call(Content::Entries{
      {chat_key_bytes("id"), chat_key_text("call_1")},
      {chat_key_bytes("type"), chat_key_text("function")},
      {chat_key_bytes("function"), Content(Content::Entries{{chat_key_position(0), chat_key_text("f")},
                                                            {chat_key_position(1), chat_key_bytes("{}")}})},
  });
  EXPECT_EQ(record::read_from_buffered<OpenAiToolCall>(tool_call),
            (OpenAiToolCall{"call_1", "function", OpenAiToolFunctionCall{"f", "{}"}}));
  const Content wrong_key(Content::Entries{{chat_key_bytes("fn"), chat_key_text("f")}});
  EXPECT_EQ(outcome_of([&] { static_cast<void>(record::read_from_buffered<OpenAiToolCall>(wrong_key)); }),
            "unknown field `fn`, expected one of `id`, `type`, `function`");
}

}  // namespace
}  // namespace velk::drune

// OpenAI Chat and Responses requests and content parts handed in from
// Python: what each document gives on the value path (the envelope's
// `provider` first) and the buffered path (`body` first), and what the
// message builders' single parts give.

#include <gtest/gtest.h>

#include <string>

#include "drune/openai/chat_content_part.hpp"
#include "drune/openai/responses_items.hpp"
#include "intake_support.hpp"

namespace velk::drune {
namespace {

using intake_testing::builder_piece_outcome;
using intake_testing::expect_intake;
using intake_testing::intake_written_body;

constexpr std::string_view kChat = "open_ai_chat_completion";
constexpr std::string_view kResponses = "open_ai_responses";

// A chat body holding one message, or these further members.
std::string intake_chat_with_message(std::string_view message) {
  return R"({"model":"m","messages":[)" + std::string(message) + "]}";
}
std::string intake_chat_with(std::string_view members) {
  return R"({"model":"m","messages":[],)" + std::string(members) + "}";
}
std::string intake_responses_with(std::string_view members) {
  return R"({"model":"m","input":"hi",)" + std::string(members) + "}";
}

const std::string kChatContentUntagged = "data did not match any variant of untagged enum OpenAiMessageContent";

TEST(OpenAiIntake, ChatContentPartsOfTheMessageBuilders) {
  const std::string kinds = "one of `text`, `image_url`, `input_audio`, `file`";
  const struct {
    std::string part;
    std::string outcome;
  } cases[] = {
      {R"({"text":"hi","type":"text"})", "read"},
      {R"({"type":"text"})", "missing field `text`"},
      {R"({"type":"text","text":null})", "invalid type: null, expected a string"},
      {R"({"type":"text","text":"a","cache_control":{}})", "unknown field `cache_control`, expected `text`"},
      {R"({"type":"Text","text":"a"})", "unknown variant `Text`, expected " + kinds},
      {R"({"type":"nope","text":5})", "unknown variant `nope`, expected " + kinds},
      {R"({"type":1,"image_url":{"url":"u"}})", "invalid type: integer `1`, expected variant identifier"},
      {R"({"type":"image_url","image_url":"http://x"})",
       "invalid type: string \"http://x\", expected struct OpenAiImageUrl"},
      {R"({"type":"image_url","image_url":{"url":"u","detail":"anything"}})", "read"},
      {R"({"type":"image_url","image_url":{"url":"u","detail":null}})", "read"},
      {R"({"type":"image_url","image_url":["u"]})", "invalid length 1, expected struct OpenAiImageUrl with 2 elements"},
      {R"({"type":"image_url","image_url":["u",null]})", "read"},
      {R"({"type":"image_url","image_url":{"url":"u","size":1}})", "unknown field `size`, expected `url` or `detail`"},
      {R"({"type":"input_audio","input_audio":{"data":"d","format":"not-a-format"}})", "read"},
      {R"({"type":"input_audio","input_audio":{"format":"wav"}})", "missing field `data`"},
      {R"({"type":"file","file":{}})", "read"},
      {R"({"type":"file","file":{"file_id":"f","mode":1}})",
       "unknown field `mode`, expected one of `file_id`, `file_data`, `filename`"},
      {R"({"type":"file","file":["a","b"]})", "invalid length 2, expected struct OpenAiFilePart with 3 elements"},
      {R"(["text","hi"])", "read"},
      {R"(["text"])", "invalid length 0, expected struct variant OpenAiContentPart::Text with 1 element"},
      {R"(["image_url"])", "invalid length 0, expected struct variant OpenAiContentPart::ImageUrl with 1 element"},
      {"[]", "missing field `type`"},
      {R"("hi")", "invalid type: string \"hi\", expected internally tagged enum OpenAiContentPart"},
      {"null", "invalid type: null, expected internally tagged enum OpenAiContentPart"},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(builder_piece_outcome<OpenAiContentPart>(item.part), item.outcome) << item.part;
  }
}

TEST(OpenAiIntake, ChatMessages) {
  expect_intake(
      kChat,
      {
          {intake_chat_with_message(R"({"role":"user"})"), "read"},
          {intake_chat_with_message("{}"), "missing field `role`"},
          {intake_chat_with_message(R"({"content":"x"})"), "missing field `role`"},
          {intake_chat_with_message(R"({"role":""})"), "read"},
          {intake_chat_with_message(R"({"role":null})"), "invalid type: null, expected a string"},
          {intake_chat_with_message(R"({"role":3})"), "invalid type: integer `3`, expected a string"},
          {intake_chat_with_message(R"({"role":"u","content":null,"toolCalls":5,"other":{}})"), "read"},
          {intake_chat_with_message(R"({"role":"u","content":""})"), "read"},
          {intake_chat_with_message(R"({"role":"u","content":[]})"), "read"},
          {intake_chat_with_message(R"({"role":"u","content":42})"), kChatContentUntagged},
          {intake_chat_with_message(R"({"role":"u","content":{}})"), kChatContentUntagged},
          {intake_chat_with_message(R"({"role":"u","content":[{"type":"x"}]})"), kChatContentUntagged},
          // Message content is always buffered, so a numeric tag is a position.
          {intake_chat_with_message(R"({"role":"u","content":[{"type":1,"image_url":{"url":"u"}}]})"), "read"},
          {intake_chat_with_message(R"({"role":"u","content":[{"type":7,"text":"x"}]})"), kChatContentUntagged},
          {intake_chat_with_message(R"({"role":"u","annotations":null})"), "invalid type: null, expected a sequence"},
          {intake_chat_with_message(R"({"role":"a","tool_calls":[]})"), "read"},
          {intake_chat_with_message(
               R"({"role":"a","tool_calls":[{"id":"1","type":"custom","function":{"name":"f","arguments":"{\"a\":1}"}}]})"),
           "read"},
          {intake_chat_with_message(R"({"role":"a","tool_calls":[{"id":"1","type":"function","function":{"name":"f",)"
                                    R"("arguments":"{}"},"x":1}]})"),
           "unknown field `x`, expected one of `id`, `type`, `function`"},
          {intake_chat_with_message(
               R"({"role":"a","tool_calls":[{"id":"1","type":"f","function":{"name":"f","arguments":"{}","x":1}}]})"),
           "unknown field `x`, expected `name` or `arguments`"},
          {intake_chat_with_message(
               R"({"role":"a","tool_calls":[{"id":"1","type":"f","function":{"name":"f","arguments":{"a":1}}}]})"),
           "invalid type: map, expected a string"},
          {intake_chat_with_message(R"({"role":"a","tool_calls":[{"id":"1"}]})"), "missing field `type`"},
          {intake_chat_with_message(R"({"role":"a","tool_calls":[{"id":"1","type":"f","function":null}]})"),
           "invalid type: null, expected struct OpenAiToolFunctionCall"},
          {intake_chat_with_message(
               R"({"role":"a","tool_calls":[{"id":"1","type":"f","function":{"name":"f","arguments":""}},)"
               R"({"type":"f","function":{"name":"f","arguments":""}}]})"),
           "missing field `id`"},
          {intake_chat_with_message(
               R"({"role":"a","annotations":[{"type":"other","url_citation":{"url":"u","title":"t",)"
               R"("start_index":4294967295,"end_index":0,"more":1},"more":1}]})"),
           "read"},
          {intake_chat_with_message(R"({"role":"a","annotations":[{"type":"x","url_citation":{"url":"u","title":"t",)"
                                    R"("start_index":4294967296,"end_index":0}}]})"),
           "invalid value: integer `4294967296`, expected u32"},
          {intake_chat_with_message(R"({"role":"a","annotations":[{"type":"x","url_citation":{"url":"u","title":"t",)"
                                    R"("start_index":-1,"end_index":0}}]})"),
           "invalid value: integer `-1`, expected u32"},
          {intake_chat_with_message(R"({"role":"a","annotations":[{"type":"x","url_citation":{"url":"u","title":"t",)"
                                    R"("start_index":1.0,"end_index":0}}]})"),
           "invalid type: floating point `1.0`, expected u32"},
          {intake_chat_with_message(R"({"role":"a","annotations":[{"type":"x"}]})"), "missing field `url_citation`"},
          {intake_chat_with_message(
               R"({"role":"a","audio":{"id":"a","expires_at":18446744073709551615,"data":"d","transcript":"t","x":1}})"),
           "read"},
          {intake_chat_with_message(R"({"role":"a","audio":{"id":"a","expires_at":-1,"data":"d","transcript":"t"}})"),
           "invalid value: integer `-1`, expected u64"},
          {intake_chat_with_message(
               R"({"role":"a","audio":{"id":"a","expires_at":"123","data":"d","transcript":"t"}})"),
           "invalid type: string \"123\", expected u64"},
          {intake_chat_with_message(R"({"role":"a","audio":{"id":"a"}})"), "missing field `expires_at`"},
          {intake_chat_with_message(R"(["user",null,null,null,null,null,[],null])"), "read"},
          {intake_chat_with_message(R"(["user",null,null,null,null,null,[]])"),
           "invalid length 7, expected struct OpenAiChatMessage with 8 elements"},
          {intake_chat_with_message(R"(["user",null,null,null,null,null])"),
           "invalid length 7, expected struct OpenAiChatMessage with 8 elements"},
          {intake_chat_with_message(R"(["user",null,null,null,null,null,[],null,1])"),
           "invalid length 9, expected fewer elements in array", "invalid length 9, expected 8 elements in sequence"},
          {intake_chat_with_message(R"("hello")"), "invalid type: string \"hello\", expected struct OpenAiChatMessage"},
      });
}

TEST(OpenAiIntake, ChatSettingsAndExtraMembers) {
  const std::string efforts = "one of `none`, `minimal`, `low`, `medium`, `high`, `xhigh`";
  expect_intake(
      kChat,
      {
          {intake_chat_with(R"("temperature":3,"foo":{"a":1},"bar":null)"), "read"},
          {intake_chat_with(R"("temperature":"0.7")"), "invalid type: string \"0.7\", expected f32"},
          // Beyond single precision a float would become an infinity, written as
          // null: it is refused instead.
          {intake_chat_with(R"("temperature":1e39)"), "invalid value: floating point `1e39`, expected f32"},
          {intake_chat_with(R"("max_tokens":-1)"), "invalid value: integer `-1`, expected u32"},
          {intake_chat_with(R"("max_tokens":1.5)"), "invalid type: floating point `1.5`, expected u32"},
          {intake_chat_with(R"("seed":-5)"), "read"},
          {intake_chat_with(R"("seed":9223372036854775808)"),
           "invalid value: integer `9223372036854775808`, expected i64"},
          {intake_chat_with(R"("stop":5)"), "data did not match any variant of untagged enum OpenAiStop"},
          {intake_chat_with(R"("reasoning_effort":"XHIGH")"), "unknown variant `XHIGH`, expected " + efforts},
          {intake_chat_with(R"("reasoning_effort":{"low":null})"), "read"},
          {intake_chat_with(R"("reasoning_effort":{"low":1})"), "invalid type: integer `1`, expected unit"},
          {intake_chat_with(R"("reasoning_effort":{"low":null,"high":null})"),
           "invalid value: map, expected map with a single key"},
          {intake_chat_with(R"("reasoning_effort":3)"), "invalid type: integer `3`, expected string or map"},
          {intake_chat_with(R"("modalities":"text")"), "invalid type: string \"text\", expected a sequence"},
          {intake_chat_with(R"("modalities":[null])"), "invalid type: null, expected string or map"},
          {intake_chat_with(R"("audio":{"voice":"alloy","format":"mp3"})"), "read"},
          {intake_chat_with(R"("audio":{"voice":"robot","format":"mp3"})"),
           "data did not match any variant of untagged enum OpenAiVoice"},
          {intake_chat_with(R"("audio":{"voice":"alloy"})"), "missing field `format`"},
          {intake_chat_with(R"("audio":{})"), "missing field `voice`"},
          {intake_chat_with(R"("audio":{"voice":"alloy","format":null})"),
           "invalid type: null, expected string or map"},
          {intake_chat_with(R"("audio":{"voice":"alloy","format":"mp3","x":1})"),
           "unknown field `x`, expected `voice` or `format`"},
          // The settings read the members their request set aside: buffered on
          // both paths.
          {intake_chat_with(R"("audio":["alloy","mp3",1])"), "invalid length 3, expected 2 elements in sequence"},
          // An inspected value takes only null as the unit of a one-member object.
          {intake_chat_with(R"("reasoning_effort":{"low":{}})"), "invalid type: map, expected unit"},
          {intake_chat_with(R"("prediction":{"type":"content","content":"draft"})"), "read"},
          {intake_chat_with(R"("prediction":{"type":"other","content":"draft"})"),
           "unknown variant `other`, expected `content`"},
          {intake_chat_with(R"("prediction":{"content":"draft"})"), "missing field `type`"},
          {intake_chat_with(R"("prediction":{"type":"content","content":1})"),
           "data did not match any variant of untagged enum OpenAiPredictionPayload"},
          {intake_chat_with(R"("metadata":{"a":[1,{"b":null}]},"logit_bias":{"1":true})"), "read"},
          {intake_chat_with(R"("metadata":"x")"), "invalid type: string \"x\", expected a map"},
      });
  EXPECT_EQ(intake_written_body(kChat, intake_chat_with(R"("b":1,"temperature":0.7,"a":null,"service_tier":"any")")),
            R"({"model":"m","messages":[],"temperature":0.699999988079071,"service_tier":"any","b":1,"a":null})");
}

TEST(OpenAiIntake, ChatToolsAndResponseFormats) {
  const std::string formats = "one of `text`, `json_object`, `json_schema`";
  expect_intake(
      kChat,
      {
          {intake_chat_with(R"("response_format":{"json_schema":{"name":"n"},"type":"json_schema"})"), "read"},
          {intake_chat_with(R"("response_format":{"type":"json_object","json_schema":5})"), "read"},
          {intake_chat_with(R"("response_format":{"type":"text","anything":[1]})"), "read"},
          {intake_chat_with(R"("response_format":{"type":"json_schema"})"), "missing field `json_schema`"},
          {intake_chat_with(R"("response_format":{"type":"json_schema","json_schema":null})"),
           "invalid type: null, expected struct OpenAiJsonSchema"},
          {intake_chat_with(R"("response_format":{"type":"json_schema","json_schema":{"name":"n"},"strict":true})"),
           "unknown field `strict`, expected `json_schema`"},
          {intake_chat_with(
               R"("response_format":{"type":"json_schema","json_schema":{"name":"n","additionalProperties":1}})"),
           "unknown field `additionalProperties`, expected one of `name`, `description`, `schema`, `strict`"},
          {intake_chat_with(R"("response_format":{"type":"json_schema","json_schema":{"schema":{}}})"),
           "missing field `name`"},
          {intake_chat_with(R"("response_format":{"type":"json_schema","json_schema":{"name":"n","schema":"{}"}})"),
           "invalid type: string \"{}\", expected a map"},
          {intake_chat_with(R"("response_format":{"type":"json_schema","json_schema":{"name":"n","strict":"yes"}})"),
           "invalid type: string \"yes\", expected a boolean"},
          {intake_chat_with(R"("response_format":{"type":"JSON_OBJECT"})"),
           "unknown variant `JSON_OBJECT`, expected " + formats},
          {intake_chat_with(R"("response_format":["json_object"])"), "read"},
          {intake_chat_with(R"("response_format":["json_object",null])"),
           "invalid length 1, expected 0 elements in sequence"},
          {intake_chat_with(R"("response_format":["json_schema",{"name":"n"}])"), "read"},
          {intake_chat_with(R"("response_format":["json_schema"])"),
           "invalid length 0, expected struct variant OpenAiResponseFormat::JsonSchema with 1 element"},
          {intake_chat_with(R"("response_format":[])"), "missing field `type`"},
          {intake_chat_with(R"("response_format":{"type":2,"json_schema":{"name":"n"}})"),
           "invalid type: integer `2`, expected variant identifier", "read"},
          {intake_chat_with(R"("response_format":{"type":3})"),
           "invalid type: integer `3`, expected variant identifier",
           "invalid value: integer `3`, expected variant index 0 <= i < 3"},
          {intake_chat_with(
               R"("tools":[{"type":"function","function":{"name":"f","parameters":{"type":"object","properties":{}}}}])"),
           "read"},
          {intake_chat_with(R"("tools":[{"type":"function","function":{"name":"f"},"description":"d"}])"),
           "unknown field `description`, expected `function`"},
          {intake_chat_with(R"("tools":[{"type":"function","function":{"name":"f","examples":[]}}])"),
           "unknown field `examples`, expected one of `name`, `description`, `parameters`, `strict`"},
          {intake_chat_with(R"("tools":[{"type":"function","function":{"name":"f","parameters":"{}"}}])"),
           "invalid type: string \"{}\", expected a map"},
          {intake_chat_with(R"("tools":[{"type":"function","function":["f",null,null,null]}])"), "read"},
          {intake_chat_with(R"("tools":[{"type":"function","function":["f"]}])"),
           "invalid length 1, expected struct OpenAiFunction with 4 elements"},
          {intake_chat_with(R"("tools":[{"type":"web_search"}])"),
           "unknown variant `web_search`, expected `function` or `custom`"},
          {intake_chat_with(R"("tools":[{"type":1,"custom":{"name":"c"}}])"),
           "invalid type: integer `1`, expected variant identifier", "read"},
          {intake_chat_with(R"("tools":[{"type":"custom","custom":{"name":"c","format":null}}])"), "read"},
          {intake_chat_with(R"("tools":[{"type":"custom","custom":{"name":"c","format":{"type":"grammar",)"
                            R"("grammar":{"definition":"d","syntax":"lark"}}}}])"),
           "read"},
          {intake_chat_with(R"("tools":[{"type":"custom","custom":{"name":"c","format":{"type":1,)"
                            R"("grammar":{"definition":"d","syntax":"lark"}}}}])"),
           "read"},
          {intake_chat_with(
               R"("tools":[{"type":"custom","custom":{"name":"c","format":{"type":"grammar","grammar":{}}}}])"),
           "missing field `definition`"},
          {intake_chat_with(
               R"("tools":[{"type":"custom","custom":{"name":"c","format":{"type":"text","grammar":5}}}])"),
           "read"},
          {intake_chat_with(R"("tools":[{"type":"custom","custom":{"name":"c","format":{"type":"grammar",)"
                            R"("grammar":{"definition":"d","syntax":{"regex":{}}}}}}])"),
           "read"},
          {intake_chat_with(R"("tools":[{"type":"custom","custom":{"name":"c","format":{"type":"grammar",)"
                            R"("grammar":{"definition":"d","syntax":{"regex":1}}}}}])"),
           "invalid type: integer `1`, expected unit"},
          {intake_chat_with(R"("tools":[{"type":"custom","custom":{"name":"c","format":{"type":"grammar",)"
                            R"("grammar":{"definition":"d","syntax":{}}}}}])"),
           "invalid value: map, expected map with a single key"},
          {intake_chat_with(R"("tools":[{"type":"custom","custom":{"name":"c","format":{"type":"grammar",)"
                            R"("grammar":{"definition":"d","syntax":"Lark"}}}}])"),
           "unknown variant `Lark`, expected `lark` or `regex`"},
          {intake_chat_with(R"("tools":[{"type":"custom","custom":{"name":"c","format":{"type":"grammar",)"
                            R"("grammar":{"definition":"d","syntax":null}}}}])"),
           "invalid type: null, expected string or map"},
          {intake_chat_with(R"("tools":{})"), "invalid type: map, expected a sequence"},
          {intake_chat_with(R"("tools":[])"), "read"},
          {intake_chat_with(R"("tools":[{"type":"function","function":{"name":"f"}},{"type":"function"}])"),
           "missing field `function`"},
      });
}

TEST(OpenAiIntake, ChatToolChoiceReportsOnlyTheUntaggedFailure) {
  const std::string untagged = "data did not match any variant of untagged enum OpenAiChatToolChoice";
  expect_intake(
      kChat,
      {
          {intake_chat_with(R"("tool_choice":"auto")"), "read"},
          {intake_chat_with(R"("tool_choice":"none")"), "read"},
          {intake_chat_with(R"("tool_choice":"Auto")"), untagged},
          {intake_chat_with(R"("tool_choice":"any")"), untagged},
          {intake_chat_with(R"("tool_choice":{"auto":null})"), "read"},
          {intake_chat_with(R"("tool_choice":{"auto":{}})"), untagged},
          {intake_chat_with(R"("tool_choice":{"type":"function","function":{"name":"f"}})"), "read"},
          {intake_chat_with(R"("tool_choice":{"type":"function","function":{"name":"f","strict":true}})"), untagged},
          {intake_chat_with(R"("tool_choice":{"type":"custom","custom":{"name":"c"}})"), "read"},
          {intake_chat_with(R"("tool_choice":{"type":"custom","function":{"name":"c"}})"), untagged},
          {intake_chat_with(R"("tool_choice":{"type":"allowed_tools","allowed_tools":{"mode":"required","tools":[]}})"),
           "read"},
          {intake_chat_with(R"("tool_choice":{"type":"allowed_tools","allowed_tools":{"mode":"none","tools":[]}})"),
           untagged},
          {intake_chat_with(R"("tool_choice":{"type":"allowed_tools","allowed_tools":{"mode":"auto","tools":["t"]}})"),
           untagged},
          {intake_chat_with(R"("tool_choice":["function",{"name":"f"}])"), "read"},
          {intake_chat_with(R"("tool_choice":["function"])"), untagged},
          {intake_chat_with(R"("tool_choice":{"type":"function"})"), untagged},
          {intake_chat_with(R"("tool_choice":{"type":"function","function":{"name":"f"},"custom":{"name":"c"}})"),
           untagged},
      });
}

TEST(OpenAiIntake, ChatRequestMembers) {
  expect_intake(
      kChat, {
                 {R"({"model":"m","messages":[]})", "read"},
                 {"{}", "missing field `model`"},
                 {R"({"model":"m"})", "missing field `messages`"},
                 {R"({"model":5,"messages":[]})", "invalid type: integer `5`, expected a string"},
                 {R"({"model":"m","messages":{}})", "invalid type: map, expected a sequence"},
                 {R"({"model":"m","messages":["x"]})", "invalid type: string \"x\", expected struct OpenAiChatMessage"},
                 {intake_chat_with(R"("stream":"true")"), "invalid type: string \"true\", expected a boolean"},
                 {intake_chat_with(R"("stream":null)"), "read"},
                 {R"(["m",[]])", "invalid type: sequence, expected struct OpenAiChatRequest"},
                 {intake_chat_with(R"("stream_options":{"include_usage":true})"), "read"},
                 {intake_chat_with(R"("stream_options":{"include_usage":true,"x":1})"),
                  "unknown field `x`, expected `include_usage` or `include_obfuscation`"},
                 {intake_chat_with(R"("stream_options":[true])"),
                  "invalid length 1, expected struct OpenAiStreamOptions with 2 elements"},
                 {intake_chat_with(R"("stream_options":[true,null])"), "read"},
                 {intake_chat_with(R"("stream_options":true)"),
                  "invalid type: boolean `true`, expected struct OpenAiStreamOptions"},
                 {intake_chat_with(R"("response_format":{"type":1})"),
                  "invalid type: integer `1`, expected variant identifier", "read"},
             });
}

TEST(OpenAiIntake, ResponsesItemsAndContentParts) {
  const std::string untagged_input = "data did not match any variant of untagged enum OpenAiResponsesInput";
  const std::string input_parts = "one of `input_text`, `output_text`, `input_image`, `input_file`";
  expect_intake(
      kResponses,
      {
          {R"({"model":"m","input":[{"role":"user","content":"hi"}]})", "read"},
          {R"({"model":"m","input":[{"role":"user","content":[{"type":"input_text","text":"a"}],"status":"x","id":1}]})",
           "read"},
          {R"({"model":"m","input":[{"type":"message","content":"hi"}]})", untagged_input},
          {R"({"model":"m","input":[{"content":"hi"}]})", untagged_input},
          {R"({"model":"m","input":[]})", "read"},
          {R"({"model":"m","input":null})", untagged_input},
          {R"({"model":"m","input":5})", untagged_input},
          {R"({"model":"m","input":[{"role":"user","content":"a"},{"type":"nope"}]})", untagged_input},
          {R"({"model":"m","input":[{"role":"user","content":[{"type":1,"text":"a"}]}]})", "read"},
          {R"({"model":"m","input":[{"role":"user","content":[{"type":7,"text":"a"}]}]})", untagged_input},
      });
  EXPECT_EQ(
      intake_written_body(kResponses, R"({"model":"m","input":[{"role":"assistant","content":"hi"}]})"),
      R"({"model":"m","input":[{"type":"message","role":"assistant","content":[{"type":"output_text","text":"hi"}]}]})");
  EXPECT_EQ(
      intake_written_body(kResponses, R"({"model":"m","input":[{"role":"Assistant","content":"hi"}]})"),
      R"({"model":"m","input":[{"type":"message","role":"Assistant","content":[{"type":"input_text","text":"hi"}]}]})");
  // The message builders read one part at a time, on the value path.
  const struct {
    std::string part;
    std::string outcome;
  } parts[] = {
      {R"({"type":"input_text","text":"a"})", "read"},
      {R"({"type":"output_text","text":"a","annotations":[]})", "read"},
      {R"({"type":1,"text":"a"})", "invalid type: integer `1`, expected variant identifier"},
      {R"({"type":"input_image","image_url":"u"})", "read"},
      {R"(["input_image","u"])", "read"},
      {R"(["input_image"])",
       "invalid length 0, expected struct variant OpenAiResponseContentPart::InputImage with 2 elements"},
      {R"({"type":"input_file","file_id":"f","filename":"x","file_data":"y"})", "read"},
      {R"({"type":"input_file"})", "missing field `file_id`"},
      {R"({"type":"text","text":"a"})", "unknown variant `text`, expected " + input_parts},
      {R"("a")", "invalid type: string \"a\", expected internally tagged enum OpenAiResponseContentPart"},
  };
  for (const auto& item : parts) {
    EXPECT_EQ(builder_piece_outcome<OpenAiResponseContentPart>(item.part), item.outcome) << item.part;
  }
}

TEST(OpenAiIntake, ResponsesToolsAndToolChoice) {
  const std::string untagged = "data did not match any variant of untagged enum OpenAiResponsesToolChoice";
  const std::string tools =
      "one of `function`, `web_search_preview`, `file_search`, `code_interpreter`, `image_generation`, `mcp`, `custom`";
  expect_intake(
      kResponses,
      {
          {intake_responses_with(R"("tools":[])"), "read"},
          {intake_responses_with(R"("tools":[{"name":"f","type":"function","extra":1}])"), "read"},
          {intake_responses_with(R"("tools":[{"type":"function"}])"), "missing field `name`"},
          {intake_responses_with(R"("tools":[{"type":"function","name":null}])"),
           "invalid type: null, expected a string"},
          {intake_responses_with(R"("tools":[{"type":"function","name":"f","parameters":[]}])"),
           "invalid type: sequence, expected a map"},
          {intake_responses_with(R"("tools":[{"type":"function","name":"f","strict":"yes"}])"),
           "invalid type: string \"yes\", expected a boolean"},
          {intake_responses_with(R"("tools":[{"type":"web_search_preview","extra":1}])"), "read"},
          {intake_responses_with(R"("tools":[{"type":"file_search"}])"), "missing field `vector_store_ids`"},
          {intake_responses_with(R"("tools":[{"type":"file_search","vector_store_ids":null}])"),
           "invalid type: null, expected a sequence"},
          {intake_responses_with(R"("tools":[{"type":"mcp","server_url":"u"}])"), "missing field `server_label`"},
          {intake_responses_with(R"("tools":[{"type":"mcp","server_label":"l"}])"), "missing field `server_url`"},
          {intake_responses_with(R"("tools":[{"type":"custom","name":"c","format":{"type":"grammar","grammar":)"
                                 R"({"definition":"d","syntax":"lark"},"extra":1}}])"),
           "unknown field `extra`, expected `grammar`"},
          {intake_responses_with(R"("tools":[{"type":"custom","name":"c","format":{"type":"grammar","grammar":)"
                                 R"({"syntax":"lark"}}}])"),
           "missing field `definition`"},
          {intake_responses_with(
               R"("tools":[{"type":"custom","name":"c","format":{"type":"grammar","grammar":["d","regex"]}}])"),
           "read"},
          {intake_responses_with(R"("tools":[{"type":"custom","name":"c","format":{"type":2}}])"),
           "invalid value: integer `2`, expected variant index 0 <= i < 2"},
          {intake_responses_with(R"("tools":[["function","f",null,null,null]])"), "read"},
          {intake_responses_with(R"("tools":[["function","f"]])"),
           "invalid length 1, expected struct variant OpenAiResponsesTool::Function with 4 elements"},
          {intake_responses_with(R"("tools":[["code_interpreter"]])"), "read"},
          {intake_responses_with(R"("tools":[[]])"), "missing field `type`"},
          {intake_responses_with(R"("tools":[{"type":0,"name":"f"}])"),
           "invalid type: integer `0`, expected variant identifier", "read"},
          {intake_responses_with(R"("tools":[{"type":7}])"), "invalid type: integer `7`, expected variant identifier",
           "invalid value: integer `7`, expected variant index 0 <= i < 7"},
          {intake_responses_with(R"("tools":[{"type":"Function","name":5}])"),
           "unknown variant `Function`, expected " + tools},
          {intake_responses_with(R"("tools":["function"])"),
           "invalid type: string \"function\", expected internally tagged enum OpenAiResponsesTool"},
          {intake_responses_with(R"("tool_choice":"auto")"), "read"},
          {intake_responses_with(R"("tool_choice":"Auto")"), untagged},
          {intake_responses_with(R"("tool_choice":{"required":null})"), "read"},
          {intake_responses_with(R"("tool_choice":{"type":"web_search_preview_2025_03_11"})"), "read"},
          {intake_responses_with(R"("tool_choice":{"type":"web_search"})"), untagged},
          {intake_responses_with(R"("tool_choice":{"type":"allowed_tools","mode":"auto","tools":[]})"), "read"},
          {intake_responses_with(
               R"("tool_choice":{"type":"allowed_tools","allowed_tools":{"mode":"auto","tools":[]}})"),
           untagged},
          {intake_responses_with(R"("tool_choice":{"type":"function","name":""})"), "read"},
          {intake_responses_with(R"("tool_choice":{"type":"function","name":"f","strict":true})"), untagged},
          {intake_responses_with(R"("tool_choice":{"type":"mcp","server_label":"l","name":null})"), "read"},
          {intake_responses_with(R"("tool_choice":{"type":"mcp"})"), untagged},
          {intake_responses_with(R"("tool_choice":{"type":"shell","name":"x"})"), untagged},
          {intake_responses_with(R"("tool_choice":["function","f"])"), "read"},
          {intake_responses_with(R"("tool_choice":["shell"])"), "read"},
          {intake_responses_with(R"("tool_choice":["mcp","l",null])"), "read"},
          {intake_responses_with(R"("tool_choice":["mcp","l"])"), untagged},
      });
}

TEST(OpenAiIntake, ResponsesRequestSettingsAndTextFormat) {
  const std::string efforts = "one of `none`, `minimal`, `low`, `medium`, `high`, `xhigh`";
  expect_intake(
      kResponses,
      {
          {R"({"model":"m","input":"hi"})", "read"},
          {R"({"temperature":"x"})", "missing field `model`"},
          {intake_responses_with(R"("temperature":"0.7")"), "invalid type: string \"0.7\", expected f32"},
          {intake_responses_with(R"("top_p":-1e39)"), "invalid value: floating point `-1e39`, expected f32"},
          {intake_responses_with(R"("max_output_tokens":4294967295)"), "read"},
          {intake_responses_with(R"("max_output_tokens":4294967296)"),
           "invalid value: integer `4294967296`, expected u32"},
          {intake_responses_with(R"("max_output_tokens":1000.0)"),
           "invalid type: floating point `1000.0`, expected u32"},
          {intake_responses_with(R"("reasoning":{"effort":"xhigh","summary":"concise"})"), "read"},
          {intake_responses_with(R"("reasoning":{"effort":"High"})"), "unknown variant `High`, expected " + efforts},
          {intake_responses_with(R"("reasoning":{"level":1})"),
           "unknown field `level`, expected one of `effort`, `summary`, `generate_summary`"},
          {intake_responses_with(R"("reasoning":"high")"),
           "invalid type: string \"high\", expected struct OpenAiReasoning"},
          {intake_responses_with(R"("reasoning":{"effort":{"high":null}})"), "read"},
          {intake_responses_with(R"("reasoning":{"effort":{"high":{}}})"), "invalid type: map, expected unit"},
          {intake_responses_with(R"("text":{"format":{"type":"json_schema","name":"n","schema":{},"strict":true}})"),
           "read"},
          {intake_responses_with(R"("text":{"format":{"type":"json_schema","json_schema":{"name":"n"}}})"),
           "unknown field `json_schema`, expected one of `name`, `description`, `schema`, `strict`"},
          {intake_responses_with(R"("text":{"format":{"type":"json_schema"}})"), "missing field `name`"},
          {intake_responses_with(R"("text":{"format":{"type":"text","x":1}})"), "read"},
          {intake_responses_with(R"("text":{"format":{"type":"JSON_OBJECT"}})"),
           "unknown variant `JSON_OBJECT`, expected one of `text`, `json_object`, `json_schema`"},
          {intake_responses_with(R"("text":{})"), "read"},
          {intake_responses_with(R"("text":{"verbosity":"low"})"), "unknown field `verbosity`, expected `format`"},
          {intake_responses_with(R"("text":{"format":{"type":1}})"),
           "invalid type: integer `1`, expected variant identifier", "read"},
          {intake_responses_with(R"("text":{"format":{"type":3}})"),
           "invalid type: integer `3`, expected variant identifier",
           "invalid value: integer `3`, expected variant index 0 <= i < 3"},
          {intake_responses_with(R"("stream":"true")"), "invalid type: string \"true\", expected a boolean"},
          {R"(["m","hi"])", "invalid type: sequence, expected struct OpenAiResponsesRequest"},
      });
  EXPECT_EQ(
      intake_written_body(kResponses, intake_responses_with(R"("user":"u","temperature":1,"truncation":{"a":1})")),
      R"({"model":"m","input":"hi","temperature":1.0,"user":"u","truncation":{"a":1}})");
}

}  // namespace
}  // namespace velk::drune

// An edited OpenAI Chat Completions request read back on both routes: the
// head, messages with their tool calls, annotations and audio, the stream
// options, and the flattened generation settings with their `extra` map.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/record/record.hpp"
#include "drune/openai/chat_request.hpp"
#include "intake_support.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune {
namespace {

using intake_testing::expect_intake;
using intake_testing::intake_written_body;

constexpr std::string_view kEditedChat = "open_ai_chat_completion";

std::string edited_chat_with(std::string_view members) {
  return R"({"model":"m","messages":[],)" + std::string(members) + "}";
}
std::string edited_chat_message(std::string_view message) {
  return R"({"model":"m","messages":[)" + std::string(message) + "]}";
}

TEST(EditedChat, HeadAndMessages) {
  expect_intake(
      kEditedChat,
      {
          {R"({"messages":[]})", "missing field `model`"},
          {R"({"model":"m","messages":null})", "invalid type: null, expected a sequence"},
          {edited_chat_with(
               R"("stream":null,"tools":null,"tool_choice":null,"response_format":null,"stream_options":null)"),
           "read"},
          {edited_chat_with(R"("parallel_tool_calls":1)"), "invalid type: integer `1`, expected a boolean"},
          {edited_chat_with(R"("stream_options":{})"), "read"},
          {edited_chat_with(R"("stream_options":{"include_usage":true,"verbose":true})"),
           "unknown field `verbose`, expected `include_usage` or `include_obfuscation`"},
          {edited_chat_with(R"("stream_options":[true,null,false])"),
           "invalid length 3, expected fewer elements in array", "invalid length 3, expected 2 elements in sequence"},
          {edited_chat_message(R"({"role":"user","content":"hi","anything":[1]})"), "read"},
          {edited_chat_message(R"({"role":"user","content":[{"type":"text","text":"hi"}]})"), "read"},
          {edited_chat_message(R"({"role":"user","content":[{"type":"text","text":"hi"},{"type":"text"}]})"),
           "data did not match any variant of untagged enum OpenAiMessageContent"},
          {edited_chat_message(R"({"role":"a","tool_calls":[{"id":"1","type":"function","index":0,)"
                               R"("function":{"name":"f","arguments":"{}"}}]})"),
           "unknown field `index`, expected one of `id`, `type`, `function`"},
          {edited_chat_message(R"({"role":"a","tool_calls":[{"function":{"name":"f","arguments":"{}"}}]})"),
           "missing field `id`"},
          {edited_chat_message(R"({"role":"a","tool_calls":[{"id":"1","function":{"name":"f","arguments":"{}"}}]})"),
           "missing field `type`"},
          {edited_chat_message(R"({"role":"a","tool_calls":[["1","function",{"name":"f","arguments":"{}"}]]})"),
           "read"},
          {edited_chat_message(R"({"role":"a","tool_calls":[["1","function"]]})"),
           "invalid length 2, expected struct OpenAiToolCall with 3 elements"},
          {edited_chat_message(R"({"role":"a","tool_calls":[{"id":"1","type":"f","function":["f"]}]})"),
           "invalid length 1, expected struct OpenAiToolFunctionCall with 2 elements"},
          {edited_chat_message(R"({"role":"a","tool_calls":{}})"), "invalid type: map, expected a sequence"},
          {edited_chat_message(R"({"role":"a","tool_calls":[1]})"),
           "invalid type: integer `1`, expected struct OpenAiToolCall"},
          {edited_chat_message(R"({"role":"a","annotations":[["url_citation",["u","t",0,1]]]})"), "read"},
          {edited_chat_message(R"({"role":"a","annotations":[["url_citation"]]})"),
           "invalid length 1, expected struct OpenAiMessageAnnotation with 2 elements"},
          {edited_chat_message(R"({"role":"a","annotations":[{"type":"x","url_citation":["u","t",0]}]})"),
           "invalid length 3, expected struct OpenAiUrlCitation with 4 elements"},
          {edited_chat_message(R"({"role":"a","annotations":[{"type":"x","url_citation":{"title":"t"}}]})"),
           "missing field `url`"},
          {edited_chat_message(R"({"role":"a","annotations":[{"type":"x","url_citation":"u"}]})"),
           "invalid type: string \"u\", expected struct OpenAiUrlCitation"},
          {edited_chat_message(R"({"role":"a","audio":["a",1,"d","t"]})"), "read"},
          {edited_chat_message(R"({"role":"a","audio":["a",1]})"),
           "invalid length 2, expected struct OpenAiMessageAudio with 4 elements"},
          {edited_chat_message(R"({"role":"a","audio":"a"})"),
           "invalid type: string \"a\", expected struct OpenAiMessageAudio"},
      });
  // A message read from its array form equals the object form.
  EXPECT_EQ(intake_written_body(kEditedChat, edited_chat_message(R"(["user","hi",null,null,null,null,[],null])")),
            intake_written_body(kEditedChat, edited_chat_message(R"({"content":"hi","role":"user"})")));
  EXPECT_EQ(intake_written_body(kEditedChat, R"({"model":"m","messages":[]})"), R"({"model":"m","messages":[]})");
}

TEST(EditedChat, Settings) {
  const std::string efforts = "one of `none`, `minimal`, `low`, `medium`, `high`, `xhigh`";
  const std::string untagged_voice = "data did not match any variant of untagged enum OpenAiVoice";
  const std::string untagged_prediction = "data did not match any variant of untagged enum OpenAiPredictionPayload";
  expect_intake(
      kEditedChat,
      {
          {edited_chat_with(R"("n":0,"max_completion_tokens":4294967295,"top_logprobs":0)"), "read"},
          {edited_chat_with(R"("n":-1)"), "invalid value: integer `-1`, expected u32"},
          {edited_chat_with(R"("n":4294967296)"), "invalid value: integer `4294967296`, expected u32"},
          {edited_chat_with(R"("n":2.0)"), "invalid type: floating point `2.0`, expected u32"},
          {edited_chat_with(R"("top_logprobs":true)"), "invalid type: boolean `true`, expected u32"},
          {edited_chat_with(R"("presence_penalty":[])"), "invalid type: sequence, expected f32"},
          {edited_chat_with(R"("stop":"END")"), "read"},
          {edited_chat_with(R"("stop":[])"), "read"},
          {edited_chat_with(R"("stop":["a",1])"), "data did not match any variant of untagged enum OpenAiStop"},
          {edited_chat_with(R"("reasoning_effort":"xhigh")"), "read"},
          {edited_chat_with(R"("reasoning_effort":"Low")"), "unknown variant `Low`, expected " + efforts},
          {edited_chat_with(R"("reasoning_effort":0)"), "invalid type: integer `0`, expected string or map"},
          {edited_chat_with(R"("modalities":["text","audio"])"), "read"},
          {edited_chat_with(R"("modalities":["video"])"), "unknown variant `video`, expected `text` or `audio`"},
          {edited_chat_with(R"("modalities":[])"), "read"},
          {edited_chat_with(R"("audio":{"voice":{"id":"v"},"format":"wav"})"), "read"},
          {edited_chat_with(R"("audio":["coral","wav"])"), "read"},
          {edited_chat_with(R"("audio":{"voice":{"alloy":null},"format":"pcm16"})"), "read"},
          {edited_chat_with(R"("audio":{"voice":{"id":"v","name":"n"},"format":"wav"})"), untagged_voice},
          {edited_chat_with(R"("audio":{"voice":"Alloy","format":"wav"})"), untagged_voice},
          {edited_chat_with(R"("audio":{"voice":["v"],"format":"wav"})"), "read"},
          {edited_chat_with(R"("audio":{"voice":"alloy","format":"ogg"})"),
           "unknown variant `ogg`, expected one of `wav`, `aac`, `mp3`, `flac`, `opus`, `pcm16`"},
          {edited_chat_with(R"("audio":["coral"])"),
           "invalid length 1, expected struct OpenAiChatAudio with 2 elements"},
          {edited_chat_with(R"("audio":"coral")"), "invalid type: string \"coral\", expected struct OpenAiChatAudio"},
          {edited_chat_with(R"("prediction":{"type":"content","content":[{"type":"text","text":"a"}]})"), "read"},
          {edited_chat_with(R"("prediction":{"type":"content","content":[["text","a"]]})"), "read"},
          {edited_chat_with(R"("prediction":{"type":"content","content":[{"type":"text","text":"a","x":1}]})"),
           untagged_prediction},
          {edited_chat_with(R"("prediction":{"type":"content","content":[{"type":"image","text":"a"}]})"),
           untagged_prediction},
          {edited_chat_with(R"("prediction":{"type":"content"})"), "missing field `content`"},
          {edited_chat_with(R"("prediction":{})"), "missing field `type`"},
          {edited_chat_with(R"("prediction":{"type":"content","content":"a","x":1})"),
           "unknown field `x`, expected `type` or `content`"},
          {edited_chat_with(R"("prediction":["content","a"])"), "read"},
          {edited_chat_with(R"("prediction":{"type":0,"content":"a"})"),
           "invalid type: integer `0`, expected string or map"},
          {edited_chat_with(R"("store":"yes")"), "invalid type: string \"yes\", expected a boolean"},
          {edited_chat_with(R"("logprobs":null,"user":null,"service_tier":"flex")"), "read"},
          {edited_chat_with(R"("logit_bias":[])"), "invalid type: sequence, expected a map"},
          {edited_chat_with(R"("metadata":[])"), "invalid type: sequence, expected a map"},
          {edited_chat_with(R"("frequency_penalty":-3.5e38)"), "invalid value: floating point `-3.5e38`, expected f32"},
      });
  // Every key that none of the settings takes lands in `extra`, a member
  // key with a capital letter included; a null member is none, not extra.
  EXPECT_EQ(intake_written_body(kEditedChat, edited_chat_with(R"("Temperature":1,"top_p":null,"logit_bias":{"9":-100},)"
                                                              R"("x":null,"temperature":1)")),
            R"({"model":"m","messages":[],"temperature":1.0,"logit_bias":{"9":-100},"Temperature":1,"x":null})");
  const auto request = read_openai_chat_request_value(
      Json::parse(R"({"model":"m","messages":[],"frequency_penalty":-3.4028234e38,"top_p":-1e-50})"));
  EXPECT_EQ(*request.settings.frequency_penalty, std::numeric_limits<float>::lowest());
  EXPECT_EQ(*request.settings.top_p, 0.0F);
  EXPECT_TRUE(std::signbit(*request.settings.top_p));
}

// Repeated keys reach the readers only from JSON text; a repeated setting is
// found when the settings are read, after the head's own checks.
TEST(EditedChat, RepeatedSettingComesAfterTheHeadsChecks) {
  const auto outcome = [](const char* text) {
    return velk::testing::message_of<ProviderRequest>(velk::testing::Input::Text, text);
  };
  EXPECT_EQ(outcome(R"({"provider":"open_ai_chat_completion","body":{"n":1,"n":2,"model":"m","messages":[]}})"),
            "duplicate field `n`");
  EXPECT_EQ(outcome(R"({"provider":"open_ai_chat_completion","body":{"n":1,"n":2,"messages":[]}})"),
            "missing field `model`");
  EXPECT_EQ(outcome(R"({"provider":"open_ai_chat_completion","body":{"model":"m","model":"n","messages":[]}})"),
            "duplicate field `model`");
  EXPECT_EQ(
      outcome(R"({"provider":"open_ai_responses","body":{"temperature":1,"temperature":2,"model":"m","input":""}})"),
      "duplicate field `temperature`");
  EXPECT_EQ(outcome(R"({"provider":"open_ai_responses","body":{"temperature":1,"temperature":2,"model":"m"}})"),
            "missing field `input`");
  // A key of `extra` given twice keeps its first place and its last value.
  const auto request = record::read_from_text<ProviderRequest>(
      R"({"provider":"open_ai_chat_completion","body":{"x":1,"model":"m","y":2,"messages":[],"x":3}})");
  EXPECT_EQ(provider_request_to_json_value(request).at("body").dump(), R"({"model":"m","messages":[],"x":3,"y":2})");
}

}  // namespace
}  // namespace velk::drune

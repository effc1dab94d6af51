// Reading the reply of an OpenAI chat completion: the envelope, choices,
// usage and log probabilities, and the message of each choice, through the
// text, parsed and buffered front ends.

#include <gtest/gtest.h>

#include <string>

#include "drune/openai/chat_response.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::Input;
using velk::testing::outcome_of;
using velk::testing::Place;
using velk::testing::ReadCase;
using velk::testing::surplus;

// A reply with these members after the five required ones.
std::string chat_reply(std::string_view more) {
  return std::string(R"({"id":"c","object":"chat.completion","created":1,"model":"m","choices":[])") +
         (more.empty() ? "" : ",") + std::string(more) + "}";
}

// A reply whose one choice holds this message.
std::string chat_reply_message(std::string_view message) {
  return std::string(R"({"id":"c","object":"o","created":1,"model":"m","choices":[{"index":0,"message":)") +
         std::string(message) + "}]}";
}

const std::string kChatUntagged = "data did not match any variant of untagged enum OpenAiMessageContent";

// A reply as the service documents it.
constexpr const char* kChatDocumentedReply = R"({
  "id": "chatcmpl-B9MBs8CjcvOU2jLn4n570S5qMJKcT",
  "object": "chat.completion",
  "created": 1741569952,
  "model": "gpt-4.1-2025-04-14",
  "choices": [
    {
      "index": 0,
      "message": {
        "role": "assistant",
        "content": "Hello! How can I assist you today?",
        "refusal": null,
        "annotations": []
      },
      "logprobs": null,
      "finish_reason": "stop"
    },
    {
      "index": 1,
      "message": {
        "role": "assistant",
        "content": null,
        "tool_calls": [
          {"id": "call_abc", "type": "function", "function": {"name": "get_weather", "arguments": "{\"city\":\"Paris\"}"}}
        ]
      },
      "logprobs": {"content": [{"token": "Hi", "logprob": -0.1, "bytes": [72, 105], "top_logprobs": []}], "refusal": null, "other": 1},
      "finish_reason": "tool_calls"
    }
  ],
  "usage": {
    "prompt_tokens": 19,
    "completion_tokens": 10,
    "total_tokens": 29,
    "prompt_tokens_details": {"cached_tokens": 0, "audio_tokens": 0},
    "completion_tokens_details": {"reasoning_tokens": 0, "audio_tokens": 0, "accepted_prediction_tokens": 0,
                                  "rejected_prediction_tokens": 0}
  },
  "service_tier": "default",
  "system_fingerprint": null
})";

TEST(OpenAiChatResponse, DocumentedReplyReadsWhole) {
  const auto reply = record::read_from_text<OpenAiChatResponse>(kChatDocumentedReply);
  EXPECT_EQ(reply.id, "chatcmpl-B9MBs8CjcvOU2jLn4n570S5qMJKcT");
  EXPECT_EQ(reply.created, 1741569952u);
  ASSERT_EQ(reply.choices.size(), 2u);
  EXPECT_EQ(reply.choices[0].message.content, OpenAiMessageContent(std::string("Hello! How can I assist you today?")));
  EXPECT_EQ(reply.choices[0].message.refusal, std::nullopt);
  EXPECT_EQ(reply.choices[0].finish_reason, "stop");
  EXPECT_EQ(reply.choices[0].logprobs, std::nullopt);
  const auto& call = reply.choices[1].message.tool_calls.value().at(0);
  EXPECT_EQ(call.function.arguments, R"({"city":"Paris"})");
  ASSERT_TRUE(reply.choices[1].logprobs.has_value());
  EXPECT_EQ(reply.choices[1].logprobs->content.at(0).dump(),
            R"({"token":"Hi","logprob":-0.1,"bytes":[72,105],"top_logprobs":[]})");
  EXPECT_TRUE(reply.choices[1].logprobs->refusal.empty());
  EXPECT_EQ(reply.usage.value().total_tokens, 29u);
  EXPECT_EQ(reply.usage->completion_tokens_details, OpenAiCompletionTokensDetails{});
  EXPECT_EQ(reply.service_tier, "default");
  EXPECT_EQ(reply.system_fingerprint, std::nullopt);
}

TEST(OpenAiChatResponse, Envelope) {
  expect_outcomes<OpenAiChatResponse>(
      {
          {chat_reply(""), "read"},
          {chat_reply(R"("usage":null,"system_fingerprint":null,"service_tier":null,"x":{"y":[1,{}]})"), "read"},
          {R"({"object":"o","created":1,"model":"m","choices":[]})", "missing field `id`"},
          {R"({"model":"m"})", "missing field `id`"},
          {R"({"id":"c","object":"o","created":1,"model":"m"})", "missing field `choices`"},
          {chat_reply(R"("id":"again")"), "duplicate field `id`", "read"},
          {R"({"id":"c","object":"o","created":1,"model":null,"choices":[]})", "invalid type: null, expected a string"},
          {R"({"id":"c","object":"o","created":-1,"model":"m","choices":[]})",
           "invalid value: integer `-1`, expected u64"},
          {R"({"id":"c","object":"o","created":1.7e9,"model":"m","choices":[]})",
           "invalid type: floating point `1700000000.0`, expected u64"},
          {R"({"id":"c","object":"o","created":"1","model":"m","choices":[]})",
           "invalid type: string \"1\", expected u64"},
          {R"({"id":"c","object":"o","created":18446744073709551615,"model":"m","choices":[]})", "read"},
          {R"({"id":"c","object":"o","created":1,"model":"m","choices":null})",
           "invalid type: null, expected a sequence"},
          {R"("reply")", "invalid type: string \"reply\", expected struct OpenAiChatResponse"},
          {R"(["c","o",1,"m",[]])", "read"},
          {R"(["c","o",1,"m",[],null,null,"t"])", "read"},
          {R"(["c","o",1,"m"])", "invalid length 4, expected struct OpenAiChatResponse with 8 elements"},
          {.text = R"(["c","o",1,"m",[],null,null,null,9])",
           .outcome = surplus(Input::Parsed, 9, 8),
           .from_buffered = surplus(Input::Buffered, 9, 8),
           .from_text = surplus(Input::Text, 9, 8)},
      },
      {.place = Place::Dropped});
}

TEST(OpenAiChatResponse, ChoicesUsageAndLogprobs) {
  const auto reply = [](std::string_view choice, std::string_view usage = "null") {
    return std::string(R"({"id":"c","object":"o","created":1,"model":"m","choices":[)") + std::string(choice) +
           R"(],"usage":)" + std::string(usage) + "}";
  };
  const std::string choice = R"({"index":0,"message":{"role":"assistant"}})";
  expect_outcomes<OpenAiChatResponse>(
      {
          {reply(R"({"index":4294967295,"message":{"role":"a"},"finish_reason":"made_up"})"), "read"},
          {reply(R"({"index":4294967296,"message":{"role":"a"}})"),
           "invalid value: integer `4294967296`, expected u32"},
          {reply(R"({"index":-1,"message":{"role":"a"}})"), "invalid value: integer `-1`, expected u32"},
          {reply(R"({"index":0.0,"message":{"role":"a"}})"), "invalid type: floating point `0.0`, expected u32"},
          {reply(R"({"message":{"role":"a"}})"), "missing field `index`"},
          {reply(R"({})"), "missing field `index`"},
          {reply(R"({"index":0})"), "missing field `message`"},
          {reply(R"({"index":0,"message":null})"), "invalid type: null, expected struct OpenAiChatMessage"},
          {reply(R"({"index":0,"message":{"role":"a"},"finish_reason":5})"),
           "invalid type: integer `5`, expected a string"},
          {reply(R"([0,{"role":"a"}])"), "read"},
          {reply(R"([0])"), "invalid length 1, expected struct OpenAiChatChoice with 4 elements"},
          {reply(R"({"index":0,"message":{"role":"a"},"logprobs":{}})"), "read"},
          {reply(R"({"index":0,"message":{"role":"a"},"logprobs":[]})"), "read"},
          {reply(R"({"index":0,"message":{"role":"a"},"logprobs":{"content":[1,"x",null,[{}]],"other":1}})"), "read"},
          {reply(R"({"index":0,"message":{"role":"a"},"logprobs":{"content":null,"refusal":null}})"), "read"},
          {reply(R"({"index":0,"message":{"role":"a"},"logprobs":{"refusal":7}})"),
           "invalid type: integer `7`, expected a sequence"},
          {reply(choice, R"({"prompt_tokens":1,"completion_tokens":2,"total_tokens":99,"extra":[1]})"), "read"},
          {reply(choice, R"({"prompt_tokens":1,"completion_tokens":2})"), "missing field `total_tokens`"},
          {reply(choice, R"({})"), "missing field `prompt_tokens`"},
          {reply(
               choice,
               R"({"prompt_tokens":1,"completion_tokens":2,"total_tokens":3,"prompt_tokens_details":{},"completion_tokens_details":null})"),
           "read"},
          {reply(
               choice,
               R"({"prompt_tokens":1,"completion_tokens":2,"total_tokens":3,"prompt_tokens_details":{"cached_tokens":null}})"),
           "invalid type: null, expected u64"},
          {reply(choice, R"({"prompt_tokens":12.0,"completion_tokens":2,"total_tokens":3})"),
           "invalid type: floating point `12.0`, expected u64"},
          {reply(choice, R"([1,2,3])"), "read"},
          {reply(choice, R"([1,2,3,[5],[1,2,3,4]])"), "read"},
          {reply(choice, R"([1,2])"), "invalid length 2, expected struct OpenAiUsage with 5 elements"},
          {reply(choice, R"("lots")"), "invalid type: string \"lots\", expected struct OpenAiUsage"},
      },
      {.place = Place::Dropped});

  const auto read = record::read_from_text<OpenAiChatResponse>(reply(
      R"({"index":2,"message":{"role":"a"}},{"index":2,"message":{"role":"b"}},{"index":0,"message":{"role":"c"}})",
      R"({"prompt_tokens":1,"completion_tokens":2,"total_tokens":3,"prompt_tokens_details":[7]})"));
  ASSERT_EQ(read.choices.size(), 3u);
  EXPECT_EQ(read.choices[1].message.role, "b");
  EXPECT_EQ(read.choices[2].index, 0u);
  const OpenAiPromptTokensDetails seven{.audio_tokens = 7, .cached_tokens = 0};
  EXPECT_EQ(read.usage.value().prompt_tokens_details, seven);
}

TEST(OpenAiChatResponse, MessageMembers) {
  const auto tool_call = [](std::string_view call) {
    return chat_reply_message(R"({"role":"assistant","tool_calls":[)" + std::string(call) + "]}");
  };
  expect_outcomes<OpenAiChatResponse>(
      {
          {chat_reply_message(R"({"role":"narrator"})"), "read"},
          {chat_reply_message(R"({"content":"x"})"), "missing field `role`"},
          {chat_reply_message(R"({"role":null})"), "invalid type: null, expected a string"},
          {chat_reply_message(
               R"({"role":"a","content":null,"name":null,"tool_calls":null,"tool_call_id":null,"refusal":null,"audio":null,"other":{"x":[]}})"),
           "read"},
          {chat_reply_message(R"({"role":"a","content":""})"), "read"},
          {chat_reply_message(R"({"role":"a","content":[]})"), "read"},
          {chat_reply_message(R"({"role":"a","content":{"type":"text","text":"x"}})"), kChatUntagged},
          {chat_reply_message(R"({"role":"a","content":5})"), kChatUntagged},
          {chat_reply_message(R"({"role":"a","content":[{"type":"text","text":"x","annotations":[]}]})"),
           kChatUntagged},
          {chat_reply_message(R"({"role":"a","content":[{"type":"input_text","text":"x"}]})"), kChatUntagged},
          {chat_reply_message(R"({"role":"a","annotations":null})"), "invalid type: null, expected a sequence"},
          {chat_reply_message(R"({"role":"a","annotations":[]})"), "read"},
          {chat_reply_message(R"({"role":"a","annotations":[{"type":"file_citation"}]})"),
           "missing field `url_citation`"},
          {chat_reply_message(R"({"role":"a","annotations":[{}]})"), "missing field `type`"},
          {chat_reply_message(
               R"({"role":"a","annotations":[["url_citation",{"url":"u","title":"t","start_index":0,"end_index":4294967295}]]})"),
           "read"},
          {chat_reply_message(R"({"role":"a","annotations":[["url_citation"]]})"),
           "invalid length 1, expected struct OpenAiMessageAnnotation with 2 elements"},
          {chat_reply_message(
               R"({"role":"a","annotations":[{"type":"c","url_citation":{"url":"u","title":"t","start_index":12.0,"end_index":0}}]})"),
           "invalid type: floating point `12.0`, expected u32"},
          {chat_reply_message(
               R"({"role":"a","audio":{"id":"a","expires_at":18446744073709551615,"data":"d","transcript":"t","x":[1]}})"),
           "read"},
          {chat_reply_message(R"({"role":"a","audio":{"expires_at":1,"transcript":"t"}})"), "missing field `id`"},
          {chat_reply_message(R"({"role":"a","audio":{"id":"a","expires_at":-1,"data":"d","transcript":"t"}})"),
           "invalid value: integer `-1`, expected u64"},
          {tool_call(R"({"id":"1","type":"custom","function":{"name":"f","arguments":"{}"}})"), "read"},
          {tool_call(R"({"id":"1","type":"function","function":{"name":"f","arguments":"{}"},"index":0})"),
           "unknown field `index`, expected one of `id`, `type`, `function`"},
          {tool_call(R"({"id":"1","function":{"name":"f","arguments":"{}"}})"), "missing field `type`"},
          {tool_call(R"({"id":"1","type":"f","function":{"name":"f","arguments":{}}})"),
           "invalid type: map, expected a string"},
          {tool_call(R"({"id":"1","type":"f","function":{"name":"f","arguments":"","x":1}})"),
           "unknown field `x`, expected `name` or `arguments`"},
          {chat_reply_message(R"(["assistant","hi",null,null,null,null,[],null])"), "read"},
          {chat_reply_message(R"(["assistant","hi",null,null,null,null,[]])"),
           "invalid length 7, expected struct OpenAiChatMessage with 8 elements"},
      },
      {.place = Place::Dropped});
}

// Content parts are tried on the buffered content of a message: their tags
// may be given by position, and a refused part fails the content as a whole.
TEST(OpenAiChatResponse, ContentParts) {
  const auto parts = [](std::string_view list) {
    return chat_reply_message(R"({"role":"a","content":[)" + std::string(list) + "]}");
  };
  expect_outcomes<OpenAiChatResponse>(
      {
          {parts(R"({"text":"x","type":"text"})"), "read"},
          {parts(R"({"type":1,"image_url":{"url":"u"}})"), "read"},
          {parts(R"({"type":2,"input_audio":{"data":"d","format":"any format"}})"), "read"},
          {parts(R"({"type":2,"input_audio":{"data":"d"}})"), kChatUntagged},
          {parts(R"({"type":4,"text":"x"})"), kChatUntagged},
          {parts(R"({"type":"Text","text":"x"})"), kChatUntagged},
          {parts(R"({"type":"text","type":"text","text":"x"})"), kChatUntagged, "read"},
          {parts(R"({"type":"file","file":{}})"), "read"},
          {parts(R"({"type":"file","file":{"file_id":null,"file_data":null,"filename":null}})"), "read"},
          {parts(R"({"type":"file","file":{"purpose":"x"}})"), kChatUntagged},
          {parts(R"(["text","x"])"), "read"},
          {parts(R"(["text"])"), kChatUntagged},
          {parts(R"([])"), kChatUntagged},
      },
      {.place = Place::Dropped});

  const auto read = record::read_from_text<OpenAiChatResponse>(
      parts(R"({"image_url":{"url":"u","detail":null},"type":1},{"type":"text","text":"a"})"));
  const auto& content = std::get<std::vector<OpenAiContentPart>>(*read.choices.at(0).message.content);
  ASSERT_EQ(content.size(), 2u);
  EXPECT_EQ(std::get<OpenAiImageUrlPart>(content[0]).image_url, (OpenAiImageUrl{.url = "u", .detail = std::nullopt}));
}

// Errors raised while reading the text carry their place; one raised by a
// content part is reported at the end of the message content it fails.
TEST(OpenAiChatResponse, FailuresCarryTheirPlace) {
  EXPECT_EQ(outcome_of([] { record::read_from_text<OpenAiChatResponse>(""); }),
            "EOF while parsing a value at line 1 column 0");
  EXPECT_EQ(outcome_of([] { record::read_from_text<OpenAiChatResponse>(chat_reply("") + " {}"); }),
            "trailing characters at line 1 column 76");
  EXPECT_EQ(outcome_of([] { record::read_from_text<OpenAiChatResponse>(chat_reply("") + " \n\t"); }), "read");
  EXPECT_EQ(outcome_of([] { record::read_from_text<OpenAiChatResponse>("{\n\"id\": \"c\",\n\"created\": -5}"); }),
            "invalid value: integer `-5`, expected u64 at line 3 column 13");
}

// The parsed-value reader serves the response read-back: the same records
// and texts, a whole float refused as a count.
TEST(OpenAiChatResponse, ReadFromValues) {
  expect_outcomes<OpenAiChatResponse>(
      {
          {chat_reply(R"("x":1)"), "read"},
          {R"({"id":"c","object":"o","created":1.0,"model":"m","choices":[]})",
           "invalid type: floating point `1.0`, expected u64"},
          {chat_reply_message(
               R"({"role":"a","tool_calls":[{"id":"1","type":"t","function":{"name":"f","arguments":"{}"},"index":0}]})"),
           "unknown field `index`, expected one of `id`, `type`, `function`"},
      },
      {.inputs = {Input::Parsed}});
}

}  // namespace
}  // namespace velk::drune

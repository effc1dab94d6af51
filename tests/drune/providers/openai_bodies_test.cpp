// The bodies the OpenAI client posts, against Python's json module: reading a
// body and writing it back compactly (keys in order, no ASCII escaping) must
// give the very same bytes, which pins the escapes, the number forms and the
// member order. Python writes an exponent with at least two digits (1e-07
// for our 1e-7); that alone is set aside.

#include "drune/providers/openai_bodies.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "drune/openai/openai_fixtures.hpp"
#include "support/oracle.hpp"

namespace velk::drune {
namespace {

constexpr const char* kBodiesRedump = R"py(
import json, re, sys
for line in open(sys.argv[1]):
    body = json.loads(line)
    again = json.dumps(json.loads(body), separators=(",", ":"), ensure_ascii=False)
    again = re.sub(r"(\d)e([+-]?)0(\d)", r"\1e\2\3", again)
    print("same" if again == body else "differs: " + again)
)py";

OpenAiChatRequest bodies_chat_saying(std::string text) {
  OpenAiChatRequest request;
  request.model = "gpt-4o-mini";
  OpenAiChatMessage message;
  message.role = "user";
  message.content = OpenAiMessageContent(std::move(text));
  request.messages.push_back(std::move(message));
  return request;
}

TEST(OpenAiBodies, PythonWritesTheSameBytesBack) {
  OpenAiChatRequest escapes =
      bodies_chat_saying("quote\" back\\ \b\t\n\f\r \x01\x1F / \x7F caf\xC3\xA9 \xF0\x9F\x99\x82");
  escapes.settings.temperature = 0.7f;
  escapes.settings.top_p = 1.0f;
  escapes.settings.seed = -3;
  const std::vector<std::string> bodies = {
      write_openai_chat_request_body(escapes),
      write_openai_chat_request_body(record::read_from_text<OpenAiChatRequest>(testing::kMaximalChatBody)),
      write_openai_responses_request_body(
          record::read_from_text<OpenAiResponsesRequest>(testing::kMaximalResponsesBody)),
  };
  EXPECT_NE(bodies[0].find(R"(\b\t\n\f\r \u0001\u001f / )"
                           "\x7F"),
            std::string::npos)
      << bodies[0];
  EXPECT_NE(bodies[0].find(R"("temperature":0.7,"top_p":1.0,"seed":-3)"), std::string::npos) << bodies[0];
  for (const std::string& verdict : velk::testing::run_python(kBodiesRedump, bodies)) EXPECT_EQ(verdict, "same");
}

TEST(OpenAiBodies, TheRequestIsWrittenAsItIsEveryTime) {
  OpenAiChatRequest chat = bodies_chat_saying("hi");
  EXPECT_EQ(write_openai_chat_request_body(chat),
            R"({"model":"gpt-4o-mini","messages":[{"role":"user","content":"hi"}]})");
  chat.settings.temperature = std::nanf("");
  chat.stream_options = OpenAiStreamOptions{};
  EXPECT_EQ(write_openai_chat_request_body(chat), write_openai_chat_request_body(chat));
  EXPECT_EQ(
      write_openai_chat_request_body(chat),
      R"({"model":"gpt-4o-mini","messages":[{"role":"user","content":"hi"}],"stream_options":{},"temperature":null})");

  OpenAiResponsesRequest responses;
  responses.model = "gpt-4.1";
  responses.input = OpenAiResponsesInput(std::string("hello"));
  EXPECT_EQ(write_openai_responses_request_body(responses), R"({"model":"gpt-4.1","input":"hello"})");
  responses.stream = true;
  EXPECT_EQ(write_openai_responses_request_body(responses), R"({"model":"gpt-4.1","input":"hello","stream":true})");
}

}  // namespace
}  // namespace velk::drune

// The reply records of each dialect read from JSON text read their tagged
// and untagged unions (output items, content blocks, parts) in place; every
// reply of the provider tests (as the reply fuzz target's seeds hold them)
// and a reply of each dialect with each kind of item, block and part, each
// also with a byte taken out, reads so as it reads the general way: the
// same value and outer names, or the same failure at its place.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/fs/read_file.hpp"
#include "drune/anthropic/messages_response.hpp"
#include "drune/google/generate_content_response.hpp"
#include "drune/openai/chat_response.hpp"
#include "drune/openai/responses_response.hpp"
#include "support/passed_on_text.hpp"

namespace velk::drune {
namespace {

using velk::testing::read_text_as;
using velk::testing::TextReader;

std::vector<std::string> seed_replies() {
  const std::filesystem::path seeds =
      std::filesystem::path(VELK_TEST_DATA_DIR).parent_path().parent_path() / "fuzz/corpus/provider_replies";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(seeds)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<std::string> replies;
  for (const auto& file : files) replies.push_back(fs::read_file(file));
  return replies;
}

// A reply of each dialect with each kind of output item, content block and
// part, some with their tag after another member.
const std::vector<std::string>& dialect_replies() {
  static const std::vector<std::string> replies = {
      R"({"id":"resp_1","object":"response","created_at":1,"status":"completed","model":"gpt","output":[)"
      R"({"type":"reasoning","id":"rs_1","summary":[{"type":"summary_text","text":"s"}]},)"
      R"({"type":"function_call","id":"fc_1","call_id":"call_1","name":"f","arguments":"{\"q\":1}","status":"completed"},)"
      R"({"type":"message","id":"msg_1","status":"completed","role":"assistant",)"
      R"("content":[{"type":"output_text","text":"hi \u00e9","annotations":[]}]},)"
      R"({"id":"msg_2","type":"message","status":"completed","role":"assistant",)"
      R"("content":[{"annotations":[],"text":"id first","type":"output_text"}]}],)"
      R"("usage":{"input_tokens":1,"output_tokens":2,"total_tokens":3}})",
      R"({"id":"msg_1","type":"message","role":"assistant","model":"claude","content":[)"
      R"({"type":"text","text":"Hello"},{"type":"thinking","thinking":"hmm","signature":"sig"},)"
      R"({"type":"redacted_thinking","data":"abc"},)"
      R"({"type":"tool_use","id":"toolu_1","name":"lookup","input":{"q":"x","n":[1,2.5,-3],"deep":{"a":null}}},)"
      R"({"text":"tag last","type":"text"}],)"
      R"("stop_reason":"tool_use","stop_sequence":null,"usage":{"input_tokens":3,"output_tokens":5}})",
      R"({"candidates":[{"content":{"role":"model","parts":[{"text":"hi"},{"thought":true,"text":"thinking"},)"
      R"({"text":"t","thought":true},{"functionCall":{"name":"f","args":{"a":1}}},)"
      R"({"inlineData":{"mimeType":"image/png","data":"AAAA"}},)"
      R"({"executableCode":{"language":"PYTHON","code":"x = 1"}},)"
      R"({"codeExecutionResult":{"outcome":"OUTCOME_OK","output":"1"}}]},"finishReason":"STOP","index":0}],)"
      R"("usageMetadata":{"promptTokenCount":1,"candidatesTokenCount":2,"totalTokenCount":3},"modelVersion":"g"})",
  };
  return replies;
}

// The reply, and the reply with one byte taken out at up to 48 places
// spread over it.
std::vector<std::string> with_bytes_taken_out(const std::string& reply) {
  std::vector<std::string> texts{reply};
  const std::size_t step = std::max<std::size_t>(1, reply.size() / 48);
  for (std::size_t at = 0; at < reply.size(); at += step) texts.push_back(reply.substr(0, at) + reply.substr(at + 1));
  return texts;
}

// How many of the texts read as T; each read both ways alike.
template <typename T>
std::size_t read_alike(const std::vector<std::string>& texts) {
  std::size_t read = 0;
  for (const std::string& text : texts) {
    const auto in_place = read_text_as<T>(text, TextReader::InPlace);
    EXPECT_EQ(in_place, read_text_as<T>(text, TextReader::PassedOn)) << text;
    read += in_place.value ? 1 : 0;
  }
  return read;
}

TEST(InPlaceReplies, EachDialectReadsTheTestsRepliesAsTheGeneralWayReadsThem) {
  std::vector<std::string> texts;
  for (const std::string& reply : seed_replies()) {
    for (std::string& text : with_bytes_taken_out(reply)) texts.push_back(std::move(text));
  }
  for (const std::string& reply : dialect_replies()) {
    texts.push_back(reply);
    for (std::size_t at = 0; at < reply.size(); ++at) texts.push_back(reply.substr(0, at) + reply.substr(at + 1));
  }
  ASSERT_GT(texts.size(), 1000u);
  // Each dialect's own replies are among them, whole and read.
  EXPECT_GT(read_alike<OpenAiChatResponse>(texts), 10u);
  EXPECT_GT(read_alike<OpenAiResponsesResponse>(texts), 10u);
  EXPECT_GT(read_alike<AnthropicMessagesResponse>(texts), 10u);
  EXPECT_GT(read_alike<GoogleGenerateContentResponse>(texts), 10u);
}

}  // namespace
}  // namespace velk::drune

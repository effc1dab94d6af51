// A provider response read from JSON text gives what its parsed value gives
// read_provider_response, or the same failure: replies of every dialect,
// then the same replies taken apart, mixed with each other's members and
// given values the readers refuse.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json/json_reader.hpp"
#include "drune/envelope/provider_response_text.hpp"

namespace velk::drune {
namespace {

using Member = std::pair<std::string, std::string>;  // name and value text
using Members = std::vector<Member>;

std::string object_text(const Members& members) {
  std::string text = "{";
  for (const auto& [name, value] : members) {
    if (text.size() > 1) text += ',';
    text += '"' + name + "\":" + value;
  }
  return text + "}";
}

// One reply of each typed form, in the order of ProviderResponse.
const std::vector<Members>& replies() {
  static const std::vector<Members> members = {
      {{"id", R"("chatcmpl-1")"},
       {"object", R"("chat.completion")"},
       {"created", "1741569952"},
       {"model", R"("gpt-4o")"},
       {"choices",
        R"([{"index":0,"message":{"role":"assistant","content":"hi","refusal":null,"annotations":[{"type":"url_citation","url_citation":{"url":"https://e.com","title":"E","start_index":0,"end_index":2}}]},"logprobs":{"content":[{"token":"hi","logprob":-0.5,"bytes":[104,105],"top_logprobs":[]}],"refusal":null},"finish_reason":"stop"},)"
        R"({"index":1,"message":{"role":"assistant","content":null,"tool_calls":[{"id":"call_1","type":"function","function":{"name":"f","arguments":"{\"q\":1}"}}]},"finish_reason":"tool_calls"}])"},
       {"usage",
        R"({"prompt_tokens":1,"completion_tokens":2,"total_tokens":3,"prompt_tokens_details":{"cached_tokens":0}})"},
       {"system_fingerprint", R"("fp_1")"}},
      {{"id", R"("resp_1")"},
       {"object", R"("response")"},
       {"created_at", "1741569952"},
       {"status", R"("completed")"},
       {"model", R"("o4")"},
       {"output",
        R"([{"type":"reasoning","id":"rs_1","summary":[{"type":"summary_text","text":"why"}]},)"
        R"({"type":"message","id":"msg_1","status":"completed","role":"assistant","content":[{"type":"output_text","text":"hi","annotations":[]}]},)"
        R"({"type":"function_call","id":"fc_1","call_id":"call_1","name":"f","arguments":"{}","status":"completed"}])"},
       {"usage",
        R"({"input_tokens":3,"output_tokens":4,"total_tokens":7,"output_tokens_details":{"reasoning_tokens":2}})"},
       {"previous_response_id", "null"}},
      {{"object", R"("list")"},
       {"data", R"([{"object":"embedding","index":0,"embedding":[0.5,-1]}])"},
       {"model", R"("text-embedding-3-small")"},
       {"usage", R"({"prompt_tokens":2,"total_tokens":2})"}},
      {{"id", R"("msg_1")"},
       {"type", R"("message")"},
       {"role", R"("assistant")"},
       {"model", R"("claude")"},
       {"content", R"([{"type":"thinking","thinking":"hmm","signature":"sig"},{"type":"text","text":"hi"},)"
                   R"({"type":"tool_use","id":"toolu_1","name":"f","input":{"q":[1,2.5,null]}}])"},
       {"stop_reason", R"("tool_use")"},
       {"stop_sequence", "null"},
       {"usage", R"({"input_tokens":3,"output_tokens":4})"}},
      {{"candidates",
        R"([{"content":{"role":"model","parts":[{"text":"hi"},{"functionCall":{"name":"f","args":{"q":1}}}]},"finishReason":"STOP","index":0,"avgLogprobs":-0.25}])"},
       {"usageMetadata", R"({"promptTokenCount":1,"candidatesTokenCount":2,"totalTokenCount":3})"},
       {"modelVersion", R"("gemini-2.0-flash")"},
       {"responseId", R"("r-1")"}},
      {{"embeddings", R"([{"values":[0.5,1]}])"}},
      {{"predictions", R"([{"embeddings":{"values":[1,2],"statistics":{"token_count":1}}}])"}},
      {{"model", R"("kuv-1")"}, {"answers", "{}"}, {"usage", R"({"input_tokens":1,"output_tokens":2})"}},
  };
  return members;
}

struct ResponseOutcome {
  std::optional<ProviderResponse> response;
  std::string failure;
};

template <typename Read>
ResponseOutcome response_outcome_of(Read read) {
  try {
    return {read(), {}};
  } catch (const ReadError& error) {
    return {std::nullopt, error.what()};
  }
}

// Checks that `text` reads as its parsed value reads; gives the form.
std::optional<std::size_t> expect_read_as_value(const std::string& text) {
  const auto from_text = response_outcome_of([&] { return read_provider_response_text(text); });
  const auto from_value = response_outcome_of([&] { return read_provider_response(json::parse_json_text(text)); });
  EXPECT_EQ(from_text.failure, from_value.failure) << text;
  EXPECT_EQ(from_text.response.has_value(), from_value.response.has_value()) << text;
  if (!from_text.response || !from_value.response) return std::nullopt;
  EXPECT_EQ(from_text.response->index(), from_value.response->index()) << text;
  EXPECT_TRUE(*from_text.response == *from_value.response) << text;
  return from_text.response->index();
}

TEST(ProviderResponseText, EachDialectReadsAsItsForm) {
  for (std::size_t form = 0; form < replies().size(); ++form) {
    EXPECT_EQ(expect_read_as_value(object_text(replies()[form])), form) << form;
  }
}

TEST(ProviderResponseText, MembersLeftOutRepeatedOrOfAnotherType) {
  const std::vector<std::string> values = {"null", "1e400",  "-1e400", R"("\ud800")", "\"\xff\"", "{}",
                                           "[]",   R"("x")", "1.5",    "-1",          "true",     R"({"a":"\udc00"})"};
  for (const auto& reply : replies()) {
    for (std::size_t i = 0; i < reply.size(); ++i) {
      Members left_out = reply;
      left_out.erase(left_out.begin() + static_cast<std::ptrdiff_t>(i));
      expect_read_as_value(object_text(left_out));

      Members repeated = reply;
      repeated.push_back(reply[i]);
      expect_read_as_value(object_text(repeated));

      for (const auto& value : values) {
        Members changed = reply;
        changed[i].second = value;
        expect_read_as_value(object_text(changed));
      }
    }
  }
}

TEST(ProviderResponseText, MembersNoRecordNamesAreCheckedAsTheValueReaderChecksThem) {
  const std::string deep = std::string(127, '[') + std::string(127, ']');
  const std::vector<std::string> values = {
      "1", "1e400", R"("\udc00")", "\"\xc3\"", R"({"a":[1,{"b":-1e400}]})", deep, R"({"\ud800":1})", R"([1,2,])"};
  for (const auto& reply : replies()) {
    for (const auto& value : values) {
      Members first = reply;
      first.insert(first.begin(), {"extra", value});
      expect_read_as_value(object_text(first));
      Members last = reply;
      last.push_back({"extra", value});
      expect_read_as_value(object_text(last));
    }
  }
}

TEST(ProviderResponseText, RepliesCarryingAnotherDialectsMembers) {
  // The dialect a member name points to is only a guess: an earlier form
  // that reads the text wins, and a form that refuses unknown members
  // refuses them.
  for (const auto& reply : replies()) {
    for (const auto& other : replies()) {
      for (const auto& member : other) {
        Members before = reply;
        before.insert(before.begin(), member);
        expect_read_as_value(object_text(before));
        Members after = reply;
        after.push_back(member);
        expect_read_as_value(object_text(after));
      }
      Members both = other;
      both.insert(both.end(), reply.begin(), reply.end());
      expect_read_as_value(object_text(both));
    }
  }
}

TEST(ProviderResponseText, GuessesThatMislead) {
  const auto& chat = replies()[0];
  const auto& anthropic = replies()[3];
  // An Anthropic reply that also carries every Chat Completions member, with
  // token counts both read, is read as a chat completion, the earlier form.
  Members anthropic_with_chat;
  for (const auto& member : anthropic) {
    if (member.first != "usage") anthropic_with_chat.push_back(member);
  }
  for (const auto& member : chat) {
    if (member.first != "id" && member.first != "model" && member.first != "usage") {
      anthropic_with_chat.push_back(member);
    }
  }
  anthropic_with_chat.push_back(
      {"usage", R"({"input_tokens":3,"output_tokens":4,"prompt_tokens":1,"completion_tokens":2,"total_tokens":3})"});
  EXPECT_EQ(expect_read_as_value(object_text(anthropic_with_chat)), 0u);
  // A Gemini member first, in a reply Gemini refuses for its other members.
  Members gemini_first = chat;
  gemini_first.insert(gemini_first.begin(), {"modelVersion", R"("g")"});
  EXPECT_EQ(expect_read_as_value(object_text(gemini_first)), 0u);
  // Vertex predictions beside Gemini members: Gemini refuses the
  // predictions, and batch embeddings miss theirs.
  EXPECT_EQ(expect_read_as_value(R"({"predictions":[],"candidates":[]})"), 6u);
  EXPECT_EQ(expect_read_as_value(R"({"candidates":[],"predictions":[]})"), 6u);
  // Names written with escapes are the names they decode to.
  EXPECT_EQ(expect_read_as_value(R"({"c\u0061ndidates":[]})"), 4u);
  EXPECT_EQ(expect_read_as_value(R"({"candidates":[],"c\u0061ndidates":[]})"), 4u);
}

TEST(ProviderResponseText, TextThatIsNoObjectOrNoJson) {
  const std::vector<std::string> texts = {
      "",
      "{",
      "}",
      "[]",
      "{}",
      "null",
      "5",
      R"("text")",
      "  {\"candidates\":[]}  ",
      "{\"candidates\":[]} x",
      "{\"candidates\":[]}}",
      R"(["c","chat.completion",1,"m",[]])",
      R"([[],null,"m"])",
      R"({"candidates":[],})",
      R"({"candidates" [],})",
      R"({"candidates":[]],})",
      "{\"a\":1,\"candidates\":[]",
  };
  for (const auto& text : texts) expect_read_as_value(text);
}

}  // namespace
}  // namespace velk::drune

// Recognising the dialect of a provider response given back as a JSON
// value: the first typed form that reads it, else its JSON text.

#include <gtest/gtest.h>

#include <string>

#include "drune/envelope/provider_response.hpp"

namespace velk::drune {
namespace {

// The position of the form a value ends in: 0 to 7 for the typed forms in
// the order of ProviderResponse, 8 for the raw text.
std::size_t provider_response_form(std::string_view text) { return read_provider_response(Json::parse(text)).index(); }

constexpr std::size_t kRawForm = 8;

TEST(ProviderResponseReadBack, FormsInOrder) {
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {R"({"id":"c","object":"chat.completion","created":1,"model":"m","choices":[],"x":1})", 0},
      {R"({"id":"c","object":"chat.completion","model":"m","choices":[]})", kRawForm},
      {R"({"id":"c","object":"o","created":1.7e9,"model":"m","choices":[]})", kRawForm},
      {R"({"id":"c","object":"o","created":1,"model":"m","choices":[{"index":0,"message":{"role":"assistant","tool_calls":[{"id":"1","type":"function","function":{"name":"f","arguments":"{}"},"index":0}]}}]})",
       kRawForm},
      {R"({"id":"r","object":"response","model":"m","status":"completed","created_at":1,"output":[]})", 1},
      {R"({"id":"r","object":"response","model":"m","created_at":1,"output":[]})", kRawForm},
      {R"({"id":"r","object":"response","model":"m","status":"s","created_at":1,"output":[{"type":"web_search_call"}]})",
       kRawForm},
      {R"({"object":"list","model":"m","data":[],"usage":{"prompt_tokens":0,"total_tokens":0}})", 2},
      {R"({"object":"list","model":"m","data":[],"usage":null})", kRawForm},
      {R"({"id":"m","type":"message","role":"assistant","model":"c","content":[],"usage":{"input_tokens":1,"output_tokens":1}})",
       3},
      {"{}", 4},
      {"[]", 4},
      {R"({"candidates":[],"modelVersion":"g"})", 4},
      {R"({"candidates":null})", kRawForm},
      {R"({"candidates":[],"extra":1})", kRawForm},
      {R"({"usageMetadata":{"promptTokenCount":3.0}})", kRawForm},
      {R"({"embeddings":[]})", 5},
      {R"({"embeddings":[{"values":[0.5,1]}],"extra":true})", 5},
      {R"({"embeddings":null})", kRawForm},
      {R"({"predictions":[{"embeddings":{"values":[1]}}]})", 6},
      {R"({"model":"m","answers":{}})", 7},
      {R"({"model":"m","answers":[]})", kRawForm},
      {R"("text")", kRawForm},
      {"5", kRawForm},
      {"true", kRawForm},
      {"null", kRawForm},
  };
  for (const auto& [text, form] : cases) EXPECT_EQ(provider_response_form(text), form) << text;
}

TEST(ProviderResponseReadBack, ArrayFormsAndRawText) {
  // A list in declaration order reads by the array form of the first record
  // that takes it.
  EXPECT_EQ(provider_response_form(R"(["c","chat.completion",1,"m",[]])"), 0u);
  EXPECT_EQ(provider_response_form(R"([[],null,"m"])"), 4u);

  const auto raw = read_provider_response(Json::parse(R"({"b":[1, {"z":null,"a":2.5}],"a":"x"})"));
  EXPECT_EQ(std::get<RawJsonText>(raw).text, R"({"b":[1,{"z":null,"a":2.5}],"a":"x"})");

  const auto chat =
      read_provider_response(Json::parse(R"({"id":"c","object":"o","created":1,"model":"m","choices":[]})"));
  EXPECT_EQ(std::get<OpenAiChatResponse>(chat).id, "c");
  EXPECT_EQ(chat,
            read_provider_response(Json::parse(R"({"model":"m","id":"c","object":"o","created":1,"choices":[]})")));
}

}  // namespace
}  // namespace velk::drune

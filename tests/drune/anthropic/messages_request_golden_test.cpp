// The maximal Anthropic body read through the three front ends and written
// back byte for byte.

#include <gtest/gtest.h>

#include <string>

#include "drune/anthropic/anthropic_fixtures.hpp"
#include "drune/anthropic/messages_request.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune {
namespace {

using testing::kMaximalAnthropicBody;
using velk::testing::Input;
using velk::testing::name_of;
using velk::testing::read_as;

std::string golden_text_of(const AnthropicMessagesRequest& request) {
  std::string out;
  write_anthropic_messages_request_text(request, out);
  return out;
}

TEST(AnthropicGolden, EveryFrontEndReadsTheSameRecordAndWritesTheSameBytes) {
  const auto from_text = read_as<AnthropicMessagesRequest>(Input::Text, kMaximalAnthropicBody);
  for (const auto input : {Input::Text, Input::Parsed, Input::Buffered}) {
    SCOPED_TRACE(name_of(input));
    const auto request = read_as<AnthropicMessagesRequest>(input, kMaximalAnthropicBody);
    EXPECT_EQ(request, from_text);
    EXPECT_EQ(golden_text_of(request), kMaximalAnthropicBody);
  }
  EXPECT_EQ(read_anthropic_messages_request_value(Json::parse(kMaximalAnthropicBody)), from_text);
}

TEST(AnthropicGolden, MembersLandInTheirFields) {
  const auto request = read_as<AnthropicMessagesRequest>(Input::Text, kMaximalAnthropicBody);
  ASSERT_EQ(request.messages.size(), 2u);
  const auto& blocks = request.messages[0].content;
  ASSERT_EQ(blocks.size(), 14u);

  const auto& text = std::get<AnthropicTextBlock>(blocks[0]);
  EXPECT_EQ(text.text, "Hi \"q\" \\ \t\x01/\xc3\xa9");
  EXPECT_EQ(text.cache_control, (AnthropicCacheControl{"ephemeral", "5m"}));
  ASSERT_TRUE(text.citations.has_value());
  ASSERT_EQ(text.citations->size(), 5u);
  EXPECT_EQ(std::get<AnthropicCharLocation>((*text.citations)[0]),
            (AnthropicCharLocation{"a", 0, std::nullopt, 0, 4294967295u}));
  EXPECT_EQ(std::get<AnthropicSearchResultLocation>((*text.citations)[4]),
            (AnthropicSearchResultLocation{"e", "s", "T", 4, 5, 6}));
  EXPECT_EQ(std::get<AnthropicWebSearchResultLocation>((*text.citations)[3]),
            (AnthropicWebSearchResultLocation{"d", std::nullopt, "https://e.x/", std::nullopt}));

  EXPECT_EQ(std::get<AnthropicFileIdSource>(std::get<AnthropicImageBlock>(blocks[3]).source).file_id, "file_1");
  const auto& document = std::get<AnthropicDocumentBlock>(blocks[4]);
  EXPECT_EQ(document.title, "T");
  EXPECT_EQ(document.context, "C");
  EXPECT_EQ(document.citations, AnthropicCitationToggle{true});
  EXPECT_EQ(std::get<AnthropicPlainTextSource>(std::get<AnthropicDocumentBlock>(blocks[7]).source),
            (AnthropicPlainTextSource{"text/plain", "plain"}));
  const auto& nested = std::get<AnthropicContentSource>(std::get<AnthropicDocumentBlock>(blocks[8]).source);
  ASSERT_EQ(nested.content.size(), 2u);
  EXPECT_TRUE(
      std::get<AnthropicContentSource>(std::get<AnthropicDocumentBlock>(nested.content[1]).source).content.empty());

  EXPECT_EQ(std::get<AnthropicToolUseBlock>(blocks[11]).input, Json::parse(R"({"b":1,"a":[1.5,-2,null]})"));
  const auto& result = std::get<AnthropicToolResultBlock>(blocks[12]);
  EXPECT_EQ(std::get<std::string>(result.content), "");
  EXPECT_EQ(result.is_error, false);
  const auto& listed = std::get<AnthropicToolResultBlock>(blocks[13]);
  EXPECT_TRUE(std::get<std::vector<AnthropicContentBlock>>(
                  std::get<AnthropicToolResultBlock>(std::get<std::vector<AnthropicContentBlock>>(listed.content).at(0))
                      .content)
                  .empty());

  const auto& system = std::get<std::vector<AnthropicSystemBlock>>(*request.system);
  ASSERT_EQ(system.size(), 2u);
  EXPECT_EQ(std::get<AnthropicSystemTextBlock>(system[0]).cache_control,
            (AnthropicCacheControl{"ephemeral", std::nullopt}));
  EXPECT_EQ(request.stream, false);
  ASSERT_EQ(request.tools->size(), 2u);
  EXPECT_EQ((*request.tools)[0].kind, "custom");
  EXPECT_EQ((*request.tools)[0].display_number, 0u);
  EXPECT_TRUE((*request.tools)[1].input_schema.is_null());
  EXPECT_FALSE((*request.tools)[1].description.has_value());
  EXPECT_EQ(request.tool_choice, Json::parse(R"({"type":"auto"})"));
  EXPECT_EQ(std::get<AnthropicJsonSchemaFormat>(request.output_config->format).schema,
            Json::parse(R"({"type":"object"})"));

  const auto& settings = request.settings;
  EXPECT_EQ(settings.max_tokens, 1024u);
  EXPECT_EQ(settings.temperature, 0.7f);
  EXPECT_EQ(settings.top_p, 0.95f);
  EXPECT_EQ(settings.top_k, 40u);
  EXPECT_EQ(settings.stop_sequences, std::vector<std::string>{"\n\nHuman:"});
  EXPECT_EQ(settings.metadata->dump(), R"({"user_id":"u-1","nested":{"z":1,"a":2}})");
  EXPECT_EQ(settings.thinking, (AnthropicThinkingConfig{"enabled", 2048u}));
  EXPECT_EQ(settings.extra.dump(), R"({"service_tier":"auto","x_null":null})");
}

TEST(AnthropicGolden, ValueFormHoldsTheTextFormWithSinglePrecisionWidened) {
  const auto request = read_as<AnthropicMessagesRequest>(Input::Text, kMaximalAnthropicBody);
  Json expected = Json::parse(kMaximalAnthropicBody);
  expected["temperature"] = static_cast<double>(0.7f);
  expected["top_p"] = static_cast<double>(0.95f);
  const Json written = write_anthropic_messages_request_value(request);
  EXPECT_EQ(written, expected);
  EXPECT_EQ(written["temperature"].dump(), "0.699999988079071");
}

TEST(AnthropicGolden, TextIsAppendedToTheBuffer) {
  AnthropicMessagesRequest request;
  request.model = "m";
  std::string out = R"({"body":)";
  write_anthropic_messages_request_text(request, out);
  EXPECT_EQ(out, R"({"body":{"model":"m","messages":[],"max_tokens":0})");
}

}  // namespace
}  // namespace velk::drune

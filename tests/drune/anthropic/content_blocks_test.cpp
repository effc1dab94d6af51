// Content blocks, media sources, citations and the cache marker: tags,
// member fates, positional forms and nesting.

#include <gtest/gtest.h>

#include <string>

#include "drune/anthropic/content_blocks.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::Input;
using velk::testing::message_of;
using velk::testing::name_of;
using velk::testing::Place;
using velk::testing::read_as;
using Blocks = std::vector<AnthropicContentBlock>;

TEST(AnthropicBlocks, BlockTable) {
  const std::string tags =
      "one of `text`, `image`, `document`, `thinking`, `redacted_thinking`, `tool_use`, `tool_result`";
  const std::string no_result = "data did not match any variant of untagged enum AnthropicToolResultContent";
  expect_outcomes<Blocks>(
      {
          {"[]", "read"},
          {R"("hi")", "invalid type: string \"hi\", expected a sequence"},
          {R"(["hi"])", "invalid type: string \"hi\", expected internally tagged enum AnthropicContentBlock"},
          {R"([{"type":"text"}])", "missing field `text`"},
          {R"([{"type":"image"}])", "missing field `source`"},
          {R"([{"type":"document"}])", "missing field `source`"},
          {R"([{"type":"thinking"}])", "missing field `thinking`"},
          {R"([{"type":"redacted_thinking"}])", "missing field `data`"},
          {R"([{"type":"tool_use"}])", "missing field `id`"},
          {R"([{"type":"tool_result"}])", "missing field `tool_use_id`"},
          {R"([{"type":"tool_use","id":"i","name":"n"}])", "missing field `input`"},
          {R"([{"type":"Text","text":"a"}])", "unknown variant `Text`, expected " + tags},
          {R"([{"Type":"text","text":"a"}])", "missing field `type`"},
          {R"([{"type":"text","text":"a","type":"text"}])", "duplicate field `type`", "read"},
          {R"([{"type":"nope","type":"text","text":"a"}])", "unknown variant `nope`, expected " + tags, "read"},
          {R"([{"type":"text","text":"a","cache_control":null,"cache_control":{"type":"e"}}])",
           "duplicate field `cache_control`", "read"},
          // Members a kind does not name are skipped, whatever they hold.
          {R"([{"text":"a","foo":{"deep":[1]},"type":"text"}])", "read"},
          {R"([{"type":"image","text":"a","source":{"type":"url","url":"u"}}])", "read"},
          {R"([{"type":"tool_result","tool_use_id":"i","content":null}])", no_result},
          {R"([{"type":"tool_result","tool_use_id":"i","content":3}])", no_result},
          {R"([{"type":"tool_result","tool_use_id":"i","content":{"type":"text","text":"a"}}])", no_result},
          {R"([{"type":"tool_result","tool_use_id":"i","content":[{"type":"nope"}]}])", no_result},
          {R"([{"type":"tool_result","tool_use_id":"i","content":"","is_error":"no"}])",
           "invalid type: string \"no\", expected a boolean"},
          {R"([{"type":"tool_result","tool_use_id":"i","content":"","is_error":null}])", "read"},
          {R"([{"type":"text","text":"a","citations":{"enabled":true}}])", "invalid type: map, expected a sequence"},
          {R"([{"type":"document","source":{"type":"url","url":"u"},"citations":{"enabled":true}}])", "read"},
          // Positional forms: the tag first, then the members by position.
          {R"([["text","hi"]])", "read"},
          {R"([["text"]])", "invalid length 0, expected struct variant AnthropicContentBlock::Text with 3 elements"},
          {R"([["redacted_thinking"]])",
           "invalid length 0, expected struct variant AnthropicContentBlock::RedactedThinking with 1 element"},
          {R"([["thinking","a","b","c"]])", "invalid length 3, expected 2 elements in sequence"},
          {"[[]]", "missing field `type`"},
      },
      {.place = Place::Dropped});
  // Integer tags are accepted from buffered values, and always inside a tool
  // result, whose content is buffered to try its alternatives.
  const std::string numbered = R"([{"type":5,"id":"i","name":"n","input":1}])";
  EXPECT_EQ(message_of<Blocks>(Input::Buffered, numbered), "read");
  EXPECT_EQ(message_of<Blocks>(Input::Parsed, numbered), "invalid type: integer `5`, expected variant identifier");
  EXPECT_EQ(message_of<Blocks>(Input::Buffered, R"([{"type":7}])"),
            "invalid value: integer `7`, expected variant index 0 <= i < 7");
  const std::string nested = R"([{"type":"tool_result","tool_use_id":"i","content":)" + numbered + "}]";
  EXPECT_EQ(message_of<Blocks>(Input::Parsed, nested), "read");
}

TEST(AnthropicBlocks, ReadValuesAndWhatIsWrittenBack) {
  const auto blocks =
      read_anthropic_content_blocks_value(Json::parse(R"([["text","hi"],{"type":"text","text":"a","foo":1},)"
                                                      R"({"type":"tool_use","id":"i","name":"n","input":"s"},)"
                                                      R"({"type":"tool_result","tool_use_id":"i","content":""},)"
                                                      R"({"type":"tool_result","tool_use_id":"i","content":[]}])"));
  ASSERT_EQ(blocks.size(), 5u);
  EXPECT_EQ(std::get<AnthropicTextBlock>(blocks[0]), (AnthropicTextBlock{"hi", std::nullopt, std::nullopt}));
  EXPECT_EQ(std::get<AnthropicToolUseBlock>(blocks[2]).input, Json("s"));
  EXPECT_EQ(std::get<std::string>(std::get<AnthropicToolResultBlock>(blocks[3]).content), "");
  EXPECT_TRUE(
      std::get<std::vector<AnthropicContentBlock>>(std::get<AnthropicToolResultBlock>(blocks[4]).content).empty());
  EXPECT_EQ(record::write_text(blocks), R"([{"type":"text","text":"hi"},{"type":"text","text":"a"},)"
                                        R"({"type":"tool_use","id":"i","name":"n","input":"s"},)"
                                        R"({"type":"tool_result","tool_use_id":"i","content":""},)"
                                        R"({"type":"tool_result","tool_use_id":"i","content":[]}])");
}

TEST(AnthropicBlocks, MediaSources) {
  expect_outcomes<AnthropicImageSource>(
      {
          {R"({"type":"file"})", "unknown variant `file`, expected one of `base64`, `url`, `file_id`"},
          {R"({"type":"file_id","file_id":""})", "read"},
          {R"({"type":"url","url":"u","detail":"high"})", "unknown field `detail`, expected `url`"},
          {R"({"type":"base64","media_type":"a","data":"b","name":"n"})",
           "unknown field `name`, expected `media_type` or `data`"},
          // In document order: a bad value before an undeclared member wins.
          {R"({"type":"base64","media_type":1,"name":"n"})", "invalid type: integer `1`, expected a string"},
          {R"({"type":"base64","name":"n","media_type":1})", "unknown field `name`, expected `media_type` or `data`"},
          {R"({"type":"base64"})", "missing field `media_type`"},
          {R"({"type":"base64","media_type":"a"})", "missing field `data`"},
          {R"({"data":"AAAA","media_type":"image/png","type":"base64"})", "read"},
          {R"(["base64","image/png","AAAA"])", "read"},
          {R"(["url"])", "invalid length 0, expected struct variant AnthropicImageSource::Url with 1 element"},
          // The body after the tag is always read from a buffered value.
          {R"(["url","a","b"])", "invalid length 2, expected 1 element in sequence"},
          {"null", "invalid type: null, expected internally tagged enum AnthropicImageSource"},
      },
      {.place = Place::Dropped});
  expect_outcomes<AnthropicDocumentSource>(
      {
          {R"({"type":"pdf"})", "unknown variant `pdf`, expected one of `base64`, `url`, `file_id`, `text`, `content`"},
          {R"({"type":"text","media_type":"text/plain","data":""})", "read"},
          {R"({"type":"text","text":"x"})", "unknown field `text`, expected `media_type` or `data`"},
          {R"({"type":"content","content":"x"})", "invalid type: string \"x\", expected a sequence"},
          {R"({"type":"content","content":[]})", "read"},
          {R"({"type":"content","content":[{"type":"document","source":{"type":"content","content":[]}}]})", "read"},
      },
      {.place = Place::Dropped});
  EXPECT_EQ(std::get<AnthropicUrlSource>(read_as<AnthropicImageSource>(Input::Buffered, R"({"type":1,"url":"u"})")),
            AnthropicUrlSource{"u"});
  EXPECT_EQ(std::get<AnthropicUrlSource>(read_as<AnthropicDocumentSource>(Input::Buffered, R"({"type":1,"url":"u"})")),
            AnthropicUrlSource{"u"});
  EXPECT_EQ(message_of<AnthropicImageSource>(Input::Buffered, R"({"type":3})"),
            "invalid value: integer `3`, expected variant index 0 <= i < 3");
}

TEST(AnthropicBlocks, Citations) {
  expect_outcomes<AnthropicCitationV1>(
      {
          {R"({"type":"char_location","cited_text":"t","document_index":0,"start_char_index":1,"end_char_index":2,"file_id":{"x":[]}})",
           "read"},
          {R"(["char_location","t",0])",
           "invalid length 2, expected struct variant AnthropicCitationV1::CharLocation with 5 elements"},
          {R"(["char_location","t",0,null,1,2])", "read"},
          {R"({"type":"page_location","cited_text":"t","document_index":-1})",
           "invalid value: integer `-1`, expected u32"},
          {R"({"type":"page_location","cited_text":"t","document_index":4294967296})",
           "invalid value: integer `4294967296`, expected u32"},
          {R"({"type":"page_location","cited_text":"t","document_index":3.0})",
           "invalid type: floating point `3.0`, expected u32"},
          {R"({"type":"page_location","cited_text":"t","document_index":"3"})",
           "invalid type: string \"3\", expected u32"},
          {R"({"type":"content_block_location","cited_text":"t","document_index":4294967295,"start_block_index":0,"end_block_index":0})",
           "read"},
          {R"({"type":"char_location","document_title":null,"document_title":"d"})", "duplicate field `document_title`",
           "missing field `cited_text`"},
          {R"({"type":"web_search_result_location","cited_text":"t","url":"u"})", "read"},
          {R"({"type":"web_search_result_location"})", "missing field `cited_text`"},
          {R"({"type":"web_search_result_location","cited_text":"t"})", "missing field `url`"},
          {R"({"type":"search_result_location","cited_text":"t","source":"s","start_block_index":0,"end_block_index":0})",
           "missing field `search_result_index`"},
          {R"({"type":true})", "invalid type: boolean `true`, expected variant identifier"},
      },
      {.place = Place::Dropped});
  EXPECT_TRUE(std::holds_alternative<AnthropicPageLocation>(read_as<AnthropicCitationV1>(
      Input::Buffered, R"({"type":1,"cited_text":"t","document_index":0,"start_page_number":1,"end_page_number":2})")));
  EXPECT_EQ(message_of<AnthropicCitationV1>(Input::Buffered, R"({"type":5})"),
            "invalid value: integer `5`, expected variant index 0 <= i < 5");
  // Absent optional texts are written as null and read back as absent.
  const AnthropicCitationV1 citation = AnthropicWebSearchResultLocation{"t", std::nullopt, "u", std::nullopt};
  const auto text = record::write_text(citation);
  EXPECT_EQ(text,
            R"({"type":"web_search_result_location","cited_text":"t","title":null,"url":"u","encrypted_index":null})");
  EXPECT_EQ(record::write_value(citation), Json::parse(text));
  EXPECT_EQ(record::read_from_text<AnthropicCitationV1>(text), citation);
}

TEST(AnthropicBlocks, ToggleAndCacheMarker) {
  expect_outcomes<AnthropicCitationToggle>(
      {
          {R"({"enabled":"yes"})", "invalid type: string \"yes\", expected a boolean"},
          {"{}", "missing field `enabled`"},
          {R"({"enabled":true,"mode":"x"})", "unknown field `mode`, expected `enabled`"},
          {"[true]", "read"},
          {"7", "invalid type: integer `7`, expected struct AnthropicCitationToggle"},
      },
      {.place = Place::Dropped});
  expect_outcomes<AnthropicCacheControl>(
      {
          {R"({"type":"anything","ttl":"forever"})", "read"},
          {R"({"type":"e","ttl":"1h","scope":"x"})", "unknown field `scope`, expected `type` or `ttl`"},
          {"{}", "missing field `type`"},
          {R"(["e"])", "read"},
          {R"("e")", "invalid type: string \"e\", expected struct AnthropicCacheControl"},
      },
      {.place = Place::Dropped});
  EXPECT_EQ(read_as<AnthropicCacheControl>(Input::Parsed, R"(["e"])"), (AnthropicCacheControl{"e", std::nullopt}));
}

// Blocks nest through tool results without a bound of their own; the
// readers' nesting limit ends them.
std::string nested_results(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += R"([{"type":"tool_result","tool_use_id":"i","content":)";
  text += "\"end\"";
  for (int i = 0; i < depth; ++i) text += "}]";
  return text;
}

TEST(AnthropicBlocks, NestingIsBoundedByTheReaders) {
  const auto deep = nested_results(60);
  for (const auto input : {Input::Text, Input::Parsed, Input::Buffered}) {
    SCOPED_TRACE(name_of(input));
    const auto blocks = read_as<Blocks>(input, deep);
    EXPECT_EQ(record::write_text(blocks), deep);
  }
  const auto too_deep = nested_results(70);
  EXPECT_EQ(message_of<Blocks>(Input::Text, too_deep), "recursion limit exceeded");
  EXPECT_EQ(message_of<Blocks>(Input::Parsed, too_deep), "recursion limit exceeded");
}

}  // namespace
}  // namespace velk::drune

// Every alternative of every OpenAI union, written in both forms and read
// back through each front end, gives the value it started from.

#include <gtest/gtest.h>

#include <vector>

#include "drune/openai/chat_request.hpp"
#include "drune/openai/responses_request.hpp"

namespace velk::drune {
namespace {

template <typename T>
void expect_round_trips(const std::vector<T>& values) {
  for (const auto& value : values) {
    const auto text = record::write_text(value);
    EXPECT_EQ(record::read_from_text<T>(text), value) << text;
    EXPECT_EQ(record::read_from_value<T>(record::write_value(value)), value) << text;
    EXPECT_EQ(record::read_from_buffered<T>(record::content_from_json(record::write_value(value))), value) << text;
  }
}

TEST(OpenAiRoundTrip, ChatUnions) {
  expect_round_trips<OpenAiChatToolChoice>({
      OpenAiToolChoiceMode::None,
      OpenAiToolChoiceMode::Required,
      OpenAiAllowedToolsChoice{{}, {OpenAiAllowedToolsMode::Required, {}}},
      OpenAiNamedFunctionToolChoice{{}, {"f"}},
      OpenAiNamedCustomToolChoice{{}, {"c"}},
  });
  expect_round_trips<OpenAiResponseFormat>({
      OpenAiTextFormat{},
      OpenAiJsonObjectFormat{},
      OpenAiJsonSchemaFormat{{"n", std::nullopt, Json::object(), false}},
  });
  expect_round_trips<OpenAiTool>({
      OpenAiFunctionTool{{"f", "", Json::parse(R"({"b":1,"a":[]})"), std::nullopt}},
      OpenAiCustomToolEntry{{"c", std::nullopt, OpenAiCustomToolFormat(OpenAiTextToolFormat{})}},
      OpenAiCustomToolEntry{
          {"c", "d", OpenAiCustomToolFormat(OpenAiGrammarToolFormat{{"x", OpenAiGrammarSyntax::Lark}})}},
  });
  expect_round_trips<OpenAiContentPart>({
      OpenAiTextPart{""},
      OpenAiImageUrlPart{{"u", std::nullopt}},
      OpenAiInputAudioPart{{"d", "mp3"}},
      OpenAiFileContentPart{{std::nullopt, "data", std::nullopt}},
  });
  expect_round_trips<OpenAiChatAudio>({
      {OpenAiVoice(OpenAiBuiltInVoice::Marin), OpenAiAudioFormat::Flac},
      {OpenAiVoice(OpenAiCustomVoice{"v"}), OpenAiAudioFormat::Wav},
  });
  expect_round_trips<OpenAiStop>({OpenAiStop(std::string()), OpenAiStop(std::vector<std::string>{})});
  expect_round_trips<OpenAiPredictionContent>({
      {{}, OpenAiPredictionPayload(std::string("p"))},
      {{}, OpenAiPredictionPayload(std::vector<OpenAiPredictionContentPart>{OpenAiPredictionTextPart{"t"}})},
  });
}

TEST(OpenAiRoundTrip, ResponsesUnions) {
  using Hosted = OpenAiResponsesHostedToolType;
  std::vector<OpenAiResponsesToolChoice> choices{
      OpenAiToolChoiceMode::Auto,
      OpenAiResponsesAllowedToolsChoice{{}, OpenAiAllowedToolsMode::Auto, {Json::object()}},
      OpenAiResponsesFunctionToolChoice{{}, "f"},
      OpenAiResponsesMcpToolChoice{{}, "s", "n"},
      OpenAiResponsesCustomToolChoice{{}, "c"},
      OpenAiResponsesApplyPatchToolChoice{},
      OpenAiResponsesShellToolChoice{},
  };
  for (const auto hosted :
       {Hosted::FileSearch, Hosted::WebSearchPreview, Hosted::Computer, Hosted::ComputerUsePreview, Hosted::ComputerUse,
        Hosted::WebSearchPreview20250311, Hosted::ImageGeneration, Hosted::CodeInterpreter}) {
    choices.emplace_back(OpenAiResponsesHostedToolChoice{hosted});
  }
  expect_round_trips(choices);
  expect_round_trips<OpenAiTextResponseFormat>({
      OpenAiTextFormatText{},
      OpenAiTextFormatJsonObject{},
      OpenAiTextFormatJsonSchema{"n", "d", std::nullopt, true},
  });
  expect_round_trips<OpenAiResponsesTool>({
      OpenAiResponsesFunctionTool{"f", std::nullopt, std::nullopt, std::nullopt},
      OpenAiWebSearchPreviewTool{},
      OpenAiFileSearchTool{{"v"}},
      OpenAiCodeInterpreterTool{},
      OpenAiImageGenerationTool{},
      OpenAiMcpTool{"l", "u", std::vector<std::string>{}},
      OpenAiResponsesCustomTool{
          "c", std::nullopt,
          OpenAiResponsesCustomToolFormat(OpenAiResponsesGrammarToolFormat{{"d", OpenAiGrammarSyntax::Regex}})},
  });
  expect_round_trips<OpenAiResponseItem>({
      OpenAiMessageItem{"user",
                        {OpenAiOutputTextPart{"o"}, OpenAiInputFilePart{"f"}, OpenAiInputImagePart{"i", "high"}}},
      OpenAiFunctionCallItem{"c", "n", ""},
      OpenAiFunctionCallOutputItem{"c", OpenAiFunctionCallOutput(std::vector<OpenAiResponseContentPart>{})},
      OpenAiReasoningItem{std::nullopt, {}, "e"},
      OpenAiInputFileItem{"f"},
      OpenAiInputImageItem{"i", "low"},
  });
  expect_round_trips<OpenAiResponsesInput>({
      OpenAiResponsesInput(std::string("hi")),
      OpenAiResponsesInput(std::vector<OpenAiResponseItem>{OpenAiInputFileItem{"f"}}),
  });
  expect_round_trips<OpenAiReasoning>({{OpenAiReasoningEffort::None, OpenAiReasoningSummary::Auto, std::nullopt}});
}

}  // namespace
}  // namespace velk::drune

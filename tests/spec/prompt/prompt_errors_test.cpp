#include <gtest/gtest.h>

#include <string>

#include "spec/prompt/prompt_errors.hpp"
#include "spec/prompt/validate_prompt.hpp"

namespace velk::spec {
namespace {

TEST(PromptFileFormat, ChosenByExtension) {
  EXPECT_EQ(prompt_file_format_from_extension("YAML"), PromptFileFormat::Yaml);
  EXPECT_EQ(prompt_file_format_from_extension("yml"), PromptFileFormat::Yaml);
  EXPECT_EQ(prompt_file_format_from_extension("Json"), PromptFileFormat::Json);
  const struct {
    std::optional<std::string_view> extension;
    std::string text;
    Json details;
  } refusals[] = {
      {"TXT", "[VELK_PROMPT_400_LOADER_BAD_EXTENSION] prompt card loader extension is unsupported: Some(\"txt\")",
       Json{{"extension", "txt"}}},
      {"a\"b", "[VELK_PROMPT_400_LOADER_BAD_EXTENSION] prompt card loader extension is unsupported: Some(\"a\\\"b\")",
       Json{{"extension", "a\"b"}}},
      {std::nullopt, "[VELK_PROMPT_400_LOADER_BAD_EXTENSION] prompt card loader extension is unsupported: None",
       Json{{"extension", nullptr}}},
  };
  for (const auto& refusal : refusals) {
    try {
      prompt_file_format_from_extension(refusal.extension);
      ADD_FAILURE() << refusal.text;
    } catch (const VelkError& error) {
      EXPECT_EQ(error.text(), refusal.text);
      EXPECT_EQ(error.details(), refusal.details);
    }
  }
}

TEST(VariableNames, FirstBadNameTextVariablesFirst) {
  PromptSpec prompt{drune::OpenAiChatRequest{}, "m", {"_x1", "1st"}, {"é"}, {}, {}, {}, {}};
  try {
    check_variable_names(prompt);
    ADD_FAILURE();
  } catch (const VelkError& error) {
    EXPECT_EQ(error.text(), "[VELK_PROMPT_400_INVALID_VARIABLE_NAME] invalid variable name: 1st");
    EXPECT_EQ(error.details(), Json({{"name", "1st"}}));
  }
  prompt.variables = {"_x1"};
  EXPECT_THROW(check_variable_names(prompt), VelkError);
  prompt.media_variables = {"photo"};
  EXPECT_NO_THROW(check_variable_names(prompt));
}

TEST(SpecErrorToCatalogue, CodesMessagesAndDetails) {
  using drune::ProviderName;
  const ProviderName openai{ProviderName::Kind::OpenAi, {}};
  const ProviderName anthropic{ProviderName::Kind::Anthropic, {}};
  const ProviderName acme = ProviderName::custom("acme");
  const struct {
    PromptSpecError error;
    std::string text;
    Json details;
  } cases[] = {
      {PromptSpecError::missing_variable("who"), "[VELK_PROMPT_422_MISSING_VARIABLE] render variable missing: who",
       Json{{"name", "who"}}},
      {PromptSpecError::serialize("boom"), "[VELK_SPEC_500_INTERNAL] native request serialize failed: boom",
       Json{{"drune_code", "DRUNE_SPEC_500_SERIALIZE"}}},
      {PromptSpecError::deserialize("bad"), "[VELK_SPEC_500_INTERNAL] native request deserialize failed: bad",
       Json{{"drune_code", "DRUNE_SPEC_422_DESERIALIZE"}}},
      {PromptSpecError::unsupported_conversion(openai, acme),
       R"([VELK_PROMPT_501_UNSUPPORTED_HANDOFF] unsupported message conversion from OpenAi to Custom("acme"))",
       Json{{"src", "OpenAi"}, {"dst", R"(Custom("acme"))"}}},
      {PromptSpecError::provider_unsupported(anthropic, "embed"),
       "[VELK_SPEC_500_INTERNAL] provider Anthropic does not support operation embed",
       Json{{"drune_code", "DRUNE_SPEC_501_PROVIDER_UNSUPPORTED"}}},
      {PromptSpecError::settings_provider_mismatch(openai, anthropic),
       "[VELK_PROMPT_400_SETTINGS_PROVIDER_MISMATCH] model_settings provider mismatch: expected OpenAi, got Anthropic",
       Json{{"expected", "OpenAi"}, {"got", "Anthropic"}}},
      {PromptSpecError::settings_decode(openai, "bad temperature"),
       "[VELK_PROMPT_400_SETTINGS_DECODE] model_settings for OpenAi failed to decode: bad temperature",
       Json{{"provider", "OpenAi"}, {"source", "bad temperature"}}},
      {PromptSpecError::media_placeholder_not_found("img"),
       "[VELK_PROMPT_422_UNDECLARED_MEDIA_PLACEHOLDER] media placeholder not found: img", Json{{"name", "img"}}},
      {PromptSpecError::media_placeholder_not_isolated("img"),
       "[VELK_PROMPT_422_MEDIA_PLACEHOLDER_NOT_ISOLATED] media placeholder 'img' is not isolated; it must occupy its "
       "own text part",
       Json{{"name", "img"}}},
      {PromptSpecError::media_in_system_message("img"),
       "[VELK_PROMPT_400_MEDIA_IN_SYSTEM_MESSAGE] media placeholder 'img' found in a system message; media is not "
       "allowed in system content",
       Json{{"name", "img"}}},
      {PromptSpecError::unsupported_media_for_provider(MediaKind::Image, acme),
       R"([VELK_PROMPT_400_UNSUPPORTED_MEDIA_FOR_PROVIDER] media kind Image unsupported for provider Custom("acme"))",
       Json{{"provider", R"(Custom("acme"))"}, {"kind", "Image"}}},
      {PromptSpecError::invalid_media_type("why"), "[VELK_PROMPT_400_INVALID_MEDIA_TYPE] invalid media type: why",
       Json{{"source", "why"}}},
      {PromptSpecError::missing_media_variable("photo"),
       "[VELK_PROMPT_422_MISSING_MEDIA_VARIABLE] media variable 'photo' was declared but never bound before render",
       Json{{"name", "photo"}}},
      {PromptSpecError::media_not_regular_file("/tmp"),
       "[VELK_PROMPT_400_MEDIA_NOT_REGULAR_FILE] media path /tmp is not a regular file", Json{{"path", "/tmp"}}},
      {PromptSpecError::media_too_large("p.png", 300, 200),
       "[VELK_PROMPT_400_MEDIA_TOO_LARGE] media file p.png is 300 bytes; exceeds limit of 200",
       Json{{"path", "p.png"}, {"size", 300}, {"limit", 200}}},
      {PromptSpecError::media_invalid_extension("a.txt", MediaKind::Document),
       "[VELK_PROMPT_400_MEDIA_INVALID_EXTENSION] media file a.txt has unrecognized extension for kind Document",
       Json{{"path", "a.txt"}, {"kind", "Document"}}},
      {PromptSpecError::media_io("gone"), "[VELK_PROMPT_500_MEDIA_IO] media io error: gone", Json{{"source", "gone"}}},
      {PromptSpecError::prompt_invalid("body.model", "why"),
       "[VELK_PROMPT_400_INVALID] invalid prompt field body.model: why",
       Json{{"field", "body.model"}, {"source", "why"}}},
  };
  for (const auto& c : cases) {
    const VelkError error = c.error.to_velk_error();
    EXPECT_EQ(error.text(), c.text);
    // Member order counts: the details are written as they stand.
    EXPECT_EQ(error.details().dump(), c.details.dump());
  }
  // Sizes stay numbers.
  EXPECT_TRUE(PromptSpecError::media_too_large("p", 3, 2).to_velk_error().details().at("size").is_number());
}

}  // namespace
}  // namespace velk::spec

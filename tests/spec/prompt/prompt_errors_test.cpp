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
  const struct {
    PromptSpecError error;
    std::string text;
    Json details;
  } cases[] = {
      {PromptSpecError::serialize("boom"), "[VELK_SPEC_500_INTERNAL] native request serialize failed: boom",
       Json{{"drune_code", "DRUNE_SPEC_500_SERIALIZE"}}},
      {PromptSpecError::deserialize("bad"), "[VELK_SPEC_500_INTERNAL] native request deserialize failed: bad",
       Json{{"drune_code", "DRUNE_SPEC_422_DESERIALIZE"}}},
      {PromptSpecError::missing_variable("who"), "[VELK_PROMPT_422_MISSING_VARIABLE] render variable missing: who",
       Json{{"name", "who"}}},
      {PromptSpecError::missing_media_variable("photo"),
       "[VELK_PROMPT_422_MISSING_MEDIA_VARIABLE] media variable 'photo' was declared but never bound before render",
       Json{{"name", "photo"}}},
      {PromptSpecError::prompt_invalid("body.model", "why"),
       "[VELK_PROMPT_400_INVALID] invalid prompt field body.model: why", Json{{"field", "body.model"}, {"source", "why"}}},
  };
  for (const auto& c : cases) {
    const VelkError error = spec_error_to_catalogue(c.error);
    EXPECT_EQ(error.text(), c.text);
    EXPECT_EQ(error.details(), c.details);
  }
}

}  // namespace
}  // namespace velk::spec

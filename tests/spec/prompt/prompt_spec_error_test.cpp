#include "spec/prompt/prompt_spec_error.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velk::spec {
namespace {

using drune::ProviderName;

const ProviderName kOpenAi{ProviderName::Kind::OpenAi, {}};
const ProviderName kAnthropic{ProviderName::Kind::Anthropic, {}};
const ProviderName kKuv{ProviderName::Kind::Kuv, {}};

TEST(PromptSpecErrorTexts, EveryVariantInDeclarationOrder) {
  const struct {
    PromptSpecError error;
    PromptSpecError::Code code;
    std::string code_text;
    std::string message;
  } cases[] = {
      {PromptSpecError::missing_variable("who"), PromptSpecError::Code::MissingVariable,
       "DRUNE_SPEC_422_MISSING_VARIABLE", "render variable missing: who"},
      {PromptSpecError::serialize("boom"), PromptSpecError::Code::Serialize, "DRUNE_SPEC_500_SERIALIZE",
       "native request serialize failed: boom"},
      {PromptSpecError::deserialize("bad"), PromptSpecError::Code::Deserialize, "DRUNE_SPEC_422_DESERIALIZE",
       "native request deserialize failed: bad"},
      {PromptSpecError::unsupported_conversion(kOpenAi, kAnthropic), PromptSpecError::Code::UnsupportedConversion,
       "DRUNE_SPEC_501_UNSUPPORTED_CONVERSION", "unsupported message conversion from OpenAi to Anthropic"},
      {PromptSpecError::provider_unsupported(ProviderName{ProviderName::Kind::Vertex, {}}, "embed"),
       PromptSpecError::Code::ProviderUnsupported, "DRUNE_SPEC_501_PROVIDER_UNSUPPORTED",
       "provider Vertex does not support operation embed"},
      {PromptSpecError::settings_provider_mismatch(kOpenAi, kAnthropic),
       PromptSpecError::Code::SettingsProviderMismatch, "DRUNE_SPEC_400_SETTINGS_PROVIDER_MISMATCH",
       "model_settings provider mismatch: expected OpenAi, got Anthropic"},
      {PromptSpecError::settings_decode(ProviderName{ProviderName::Kind::Google, {}}, "unknown field `x`"),
       PromptSpecError::Code::SettingsDecode, "DRUNE_SPEC_400_SETTINGS_DECODE",
       "model_settings for Google failed to decode: unknown field `x`"},
      {PromptSpecError::media_placeholder_not_found("img"), PromptSpecError::Code::MediaPlaceholderNotFound,
       "DRUNE_SPEC_422_MEDIA_PLACEHOLDER_NOT_FOUND", "media placeholder not found: img"},
      {PromptSpecError::media_placeholder_not_isolated("img"), PromptSpecError::Code::MediaPlaceholderNotIsolated,
       "DRUNE_SPEC_422_MEDIA_PLACEHOLDER_NOT_ISOLATED",
       "media placeholder 'img' is not isolated; it must occupy its own text part"},
      {PromptSpecError::media_in_system_message("img"), PromptSpecError::Code::MediaInSystemMessage,
       "DRUNE_SPEC_400_MEDIA_IN_SYSTEM_MESSAGE",
       "media placeholder 'img' found in a system message; media is not allowed in system content"},
      {PromptSpecError::unsupported_media_for_provider(MediaKind::Document, kKuv),
       PromptSpecError::Code::UnsupportedMediaForProvider, "DRUNE_SPEC_400_UNSUPPORTED_MEDIA_FOR_PROVIDER",
       "media kind Document unsupported for provider Kuv"},
      {PromptSpecError::invalid_media_type("media `x` data is not valid base64"),
       PromptSpecError::Code::InvalidMediaType, "DRUNE_SPEC_400_INVALID_MEDIA_TYPE",
       "invalid media type: media `x` data is not valid base64"},
      {PromptSpecError::missing_media_variable("img"), PromptSpecError::Code::MissingMediaVariable,
       "DRUNE_SPEC_422_MISSING_MEDIA_VARIABLE", "media variable 'img' was declared but never bound before render"},
      {PromptSpecError::media_not_regular_file("/tmp/dir"), PromptSpecError::Code::MediaNotRegularFile,
       "DRUNE_SPEC_400_MEDIA_NOT_REGULAR_FILE", "media path /tmp/dir is not a regular file"},
      {PromptSpecError::media_too_large("photo.png", 300, 200), PromptSpecError::Code::MediaTooLarge,
       "DRUNE_SPEC_400_MEDIA_TOO_LARGE", "media file photo.png is 300 bytes; exceeds limit of 200"},
      {PromptSpecError::media_invalid_extension("a.xyz", MediaKind::Image),
       PromptSpecError::Code::MediaInvalidExtension, "DRUNE_SPEC_400_MEDIA_INVALID_EXTENSION",
       "media file a.xyz has unrecognized extension for kind Image"},
      {PromptSpecError::media_io("permission denied"), PromptSpecError::Code::MediaIo, "DRUNE_SPEC_500_MEDIA_IO",
       "media io error: permission denied"},
      {PromptSpecError::prompt_invalid("format", "this request kind is not a Prompt format"),
       PromptSpecError::Code::PromptInvalid, "DRUNE_SPEC_400_PROMPT_INVALID",
       "invalid prompt field format: this request kind is not a Prompt format"},
  };
  int index = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int>(c.error.code()), index++) << c.code_text;
    EXPECT_EQ(c.error.code(), c.code);
    EXPECT_EQ(c.error.code_text(), c.code_text);
    EXPECT_EQ(std::string(c.error.what()), c.message);
  }
  EXPECT_EQ(index, 18);
}

TEST(PromptSpecErrorTexts, CustomProvidersQuotedWithEscapes) {
  EXPECT_EQ(provider_error_text(ProviderName::custom("acme")), R"(Custom("acme"))");
  EXPECT_EQ(provider_error_text(ProviderName::custom(R"(a"b\c)")), R"(Custom("a\"b\\c"))");
  EXPECT_EQ(std::string(PromptSpecError::unsupported_conversion(ProviderName::custom("acme"), kOpenAi).what()),
            R"(unsupported message conversion from Custom("acme") to OpenAi)");
  EXPECT_EQ(PromptSpecError::settings_decode(ProviderName::custom("x\"y"), "bad").fields(),
            Json({{"provider", R"(Custom("x\"y"))"}, {"source", "bad"}}));
}

}  // namespace
}  // namespace velk::spec

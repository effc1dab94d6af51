#include <gtest/gtest.h>

#include <string>

#include "spec/prompt/prompt_card_error.hpp"

namespace velk::spec {
namespace {

using namespace prompt_card_error;

TEST(PromptCardError, CatalogueRecords) {
  const struct {
    PromptCardError error;
    std::string text;
    std::string details;
  } cases[] = {
      {MediaTooLarge{"a.png", 30, 20}, "[VELK_PROMPT_400_MEDIA_TOO_LARGE] media file too large: a.png",
       R"({"path":"a.png","size":30,"limit":20})"},
      {ProviderRateLimit{"openai", std::nullopt}, "[VELK_PROMPT_429_PROVIDER_RATE_LIMIT] openai provider rate limit",
       R"({"provider":"openai","retry_after_ms":null})"},
      {ProviderRateLimit{"openai", 1500}, "[VELK_PROMPT_429_PROVIDER_RATE_LIMIT] openai provider rate limit",
       R"({"provider":"openai","retry_after_ms":1500})"},
      {ProviderUpstream{"openai", 503, "overloaded"},
       "[VELK_PROMPT_502_PROVIDER_UPSTREAM] openai provider upstream failure 503: overloaded",
       R"({"provider":"openai","status":503,"details":"overloaded"})"},
      {EmptyModel{}, "[VELK_PROMPT_400_EMPTY_MODEL] prompt model must be non-empty", "{}"},
      {InvalidResponseSchema{},
       "[VELK_PROMPT_400_INVALID_RESPONSE_SCHEMA] response_type JsonSchema schema must be a JSON object", "{}"},
      {ProviderMismatch{"anthropic_message", "openai"},
       "[VELK_PROMPT_400_PROVIDER_MISMATCH] request variant anthropic_message does not match provider openai",
       R"({"sent":"anthropic_message","provider":"openai"})"},
      {UnsupportedHandoff{"OpenAi", "Anthropic"},
       "[VELK_PROMPT_501_UNSUPPORTED_HANDOFF] unsupported handoff from OpenAi to Anthropic",
       R"({"src":"OpenAi","dst":"Anthropic"})"},
      {LoaderIo{"p.yaml", "denied"}, "[VELK_PROMPT_500_LOADER_IO] prompt card loader IO failure at p.yaml: denied",
       R"({"path":"p.yaml","source":"denied"})"},
      {ResponseDecode{"out", "bad"}, "[VELK_PROMPT_422_RESPONSE_DECODE] response did not match schema out: bad",
       R"({"schema_name":"out","source":"bad"})"},
      {MediaInvalidExtension{"x.bin", "Image"},
       "[VELK_PROMPT_400_MEDIA_INVALID_EXTENSION] invalid media extension for Image: x.bin",
       R"({"path":"x.bin","kind":"Image"})"},
  };
  for (const auto& c : cases) {
    const VelkError error = spec::to_velk_error(c.error);
    EXPECT_EQ(error.text(), c.text);
    EXPECT_EQ(error.details().dump(), c.details) << c.text;
  }
}

}  // namespace
}  // namespace velk::spec

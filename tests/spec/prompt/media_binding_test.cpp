#include <gtest/gtest.h>

#include <string>

#include "spec/prompt/validate_prompt.hpp"

namespace velk::spec {
namespace {

// A portable prompt whose user message holds `block` after a text block.
AuthoredPrompt with_block(const char* provider, const std::string& block) {
  AuthoredPrompt prompt;
  prompt.provider = drune::parse_provider_name(provider);
  prompt.model = "m";
  prompt.messages = record::read_from_value<std::vector<PortableMessage>>(
      Json::parse(R"([{"role": "user", "content": [{"type": "text", "text": "look"}, )" + block + "]}]"));
  if (prompt.provider->id() == "anthropic") prompt.settings = PortableSettings{};
  if (prompt.provider->id() == "anthropic") prompt.settings->max_output_tokens = 8;
  return prompt;
}

std::string outcome(const AuthoredPrompt& prompt) {
  try {
    const PromptSpec spec = validate_prompt(prompt);
    const Json body = drune::provider_request_to_json_value(spec.request).at("body");
    const Json& messages = body.contains("contents") ? body.at("contents") : body.at("messages");
    const Json& parts = messages.back().contains("parts") ? messages.back().at("parts") : messages.back().at("content");
    return parts.back().dump();
  } catch (const PromptSpecError& error) {
    return error.what();
  }
}

TEST(MediaBinding, InlineMediaBecomesTheProvidersPart) {
  const std::string png =
      R"({"type": "image", "source": {"type": "base64", "mime_type": "image/png", "data": "AAAA"}})";
  const std::string pdf =
      R"({"type": "document", "source": {"type": "base64", "mime_type": "application/pdf", "data": "AAAA"}})";
  const std::string url = R"({"type": "image", "source": {"type": "url", "url": "https://x/a.png"}})";
  const std::string gs =
      R"({"type": "image", "source": {"type": "url", "url": "gs://b/a.png", "mime_type": "image/png"}})";
  const struct {
    const char* provider;
    std::string block;
    std::string outcome;
  } cases[] = {
      {"openai", png, R"({"type":"image_url","image_url":{"url":"data:image/png;base64,AAAA"}})"},
      {"openai", url, R"({"type":"image_url","image_url":{"url":"https://x/a.png"}})"},
      {"openai", pdf, R"({"type":"file","file":{"file_data":"data:application/pdf;base64,AAAA"}})"},
      {"openai", R"({"type": "document", "source": {"type": "url", "url": "https://x/a.pdf"}})",
       "media kind Document unsupported for provider OpenAi"},
      {"anthropic", png, R"({"type":"image","source":{"type":"base64","media_type":"image/png","data":"AAAA"}})"},
      {"anthropic", R"({"type": "document", "source": {"type": "base64", "mime_type": "text/plain", "data": "AAAA"}})",
       "invalid media type: media `__velk_media_0` inline Anthropic documents must be application/pdf, not `text/plain`"},
      {"google", gs, R"({"file_data":{"mime_type":"image/png","file_uri":"gs://b/a.png"}})"},
      {"google", url, "invalid media type: media `__velk_media_0` needs an explicit mime_type for Gemini"},
      {"google", R"({"type": "image", "source": {"type": "url", "url": "https://x/a.png", "mime_type": "image/png"}})",
       "media kind Image unsupported for provider Google"},
      {"openai", R"({"type": "image", "source": {"type": "base64", "mime_type": "image/png", "data": "AAB="}})",
       "invalid media type: media `__velk_media_0` data is not valid base64"},
      {"openai", R"({"type": "image", "source": {"type": "base64", "mime_type": "image/bmp", "data": "AAAA"}})",
       "invalid media type: media `__velk_media_0` image type `image/bmp` is not GIF, JPEG, PNG, or WebP"},
      {"openai", R"({"type": "image", "source": {"type": "base64", "mime_type": "text/plain", "data": "AAAA"}})",
       "invalid media type: media `__velk_media_0` mime_type `text/plain` does not match kind Image"},
      {"openai", R"({"type": "image", "source": {"type": "base64", "mime_type": "png", "data": "AAAA"}})",
       "invalid media type: media `__velk_media_0` mime_type `png` is not type/subtype"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(with_block(c.provider, c.block)), c.outcome) << c.block;
}

TEST(MediaBinding, GeneratedNamesSkipTakenOnesAndLeaveNoPendingVariable) {
  AuthoredPrompt prompt;
  prompt.provider = drune::parse_provider_name("openai");
  prompt.model = "m";
  prompt.messages = record::read_from_value<std::vector<PortableMessage>>(Json::parse(R"([{"role": "user", "content": [
      {"type": "text", "text": "see ${media:__velk_media_0}"},
      {"type": "image", "source": {"type": "url", "url": "https://x/1.png"}},
      {"type": "image", "source": {"type": "url", "url": "https://x/2.png"}}]}])"));
  const PromptSpec spec = validate_prompt(prompt);
  EXPECT_EQ(spec.media_variables, (std::vector<std::string>{"__velk_media_0"}));
  const Json parts = drune::provider_request_to_json_value(spec.request).at("body").at("messages").at(0).at("content");
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts.at(2).at("image_url").at("url"), "https://x/1.png");
  EXPECT_EQ(parts.at(3).at("image_url").at("url"), "https://x/2.png");
}

}  // namespace
}  // namespace velk::spec

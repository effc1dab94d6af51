#include "python/submodules/prompt/content_parts.hpp"

#include "drune/anthropic/content_blocks.hpp"
#include "drune/google/content.hpp"
#include "drune/openai/chat_content_part.hpp"
#include "drune/provider_name.hpp"
#include "python/convert/py_sink.hpp"
#include "python/records/record_into_python.hpp"
#include "python/submodules/prompt/prompt_builder_error.hpp"

namespace velk::python {
namespace {

Ref content_openai_part(drune::OpenAiContentPart part) { return record_into_python(part); }
Ref content_anthropic_block(drune::AnthropicContentBlock block) { return record_into_python(block); }
Ref content_google_part(drune::GooglePart part) { return record_into_python(part); }

drune::AnthropicDocumentBlock content_anthropic_document(drune::AnthropicDocumentSource source,
                                                         std::optional<std::string> title) {
  drune::AnthropicDocumentBlock block;
  block.source = std::move(source);
  block.title = std::move(title);
  return block;
}

drune::AnthropicImageBlock content_anthropic_image(drune::AnthropicImageSource source) {
  drune::AnthropicImageBlock block;
  block.source = std::move(source);
  return block;
}

drune::OpenAiFilePart content_openai_file(std::optional<std::string> file_id, std::optional<std::string> file_data,
                                          std::optional<std::string> filename) {
  drune::OpenAiFilePart file;
  file.file_id = std::move(file_id);
  file.file_data = std::move(file_data);
  file.filename = std::move(filename);
  return file;
}

}  // namespace

Ref openai_image_url_part(std::string url, std::optional<std::string> detail) {
  return content_openai_part(drune::OpenAiImageUrlPart{drune::OpenAiImageUrl{std::move(url), std::move(detail)}});
}

Ref openai_audio_part(std::string data, std::string format) {
  return content_openai_part(drune::OpenAiInputAudioPart{drune::OpenAiInputAudio{std::move(data), std::move(format)}});
}

Ref openai_file_id_part(std::string file_id) {
  return content_openai_part(
      drune::OpenAiFileContentPart{content_openai_file(std::move(file_id), std::nullopt, std::nullopt)});
}

Ref openai_file_data_part(std::string file_data, std::optional<std::string> filename) {
  return content_openai_part(
      drune::OpenAiFileContentPart{content_openai_file(std::nullopt, std::move(file_data), std::move(filename))});
}

Ref anthropic_image_url_part(std::string url) {
  return content_anthropic_block(content_anthropic_image(drune::AnthropicUrlSource{std::move(url)}));
}

Ref anthropic_image_base64_part(std::string media_type, std::string data) {
  return content_anthropic_block(
      content_anthropic_image(drune::AnthropicBase64Source{std::move(media_type), std::move(data)}));
}

Ref anthropic_image_file_id_part(std::string file_id) {
  return content_anthropic_block(content_anthropic_image(drune::AnthropicFileIdSource{std::move(file_id)}));
}

Ref anthropic_document_text_part(std::string media_type, std::string data, std::optional<std::string> title) {
  return content_anthropic_block(content_anthropic_document(
      drune::AnthropicPlainTextSource{std::move(media_type), std::move(data)}, std::move(title)));
}

Ref anthropic_document_file_id_part(std::string file_id, std::optional<std::string> title) {
  return content_anthropic_block(
      content_anthropic_document(drune::AnthropicFileIdSource{std::move(file_id)}, std::move(title)));
}

Ref google_inline_data_part(std::string mime_type, std::string data) {
  return content_google_part(
      drune::GoogleInlineDataPart{drune::GoogleInlineData{std::move(mime_type), std::move(data)}});
}

Ref google_file_data_part(std::string mime_type, std::string file_uri) {
  return content_google_part(
      drune::GoogleFileDataPart{drune::GoogleFileData{std::move(mime_type), std::move(file_uri)}});
}

Ref image_url_part(std::string url, std::optional<std::string> detail, std::string provider) {
  drune::ProviderName name;
  try {
    name = drune::parse_provider_name(provider);
  } catch (const drune::ProviderNameError&) {
    throw_prompt_error(PromptBuilderError::UnsupportedProvider{provider});
  }
  if (name.kind == drune::ProviderName::Kind::OpenAi) return openai_image_url_part(std::move(url), std::move(detail));
  if (name.kind == drune::ProviderName::Kind::Anthropic) return anthropic_image_url_part(std::move(url));
  throw_prompt_error(PromptBuilderError::RoleUnsupported{std::string(name.id()), "image_url"});
}

}  // namespace velk::python

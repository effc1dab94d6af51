#include "spec/prompt/media_binding.hpp"

#include <algorithm>
#include <cstdint>

#include "base/text/unicode_space.hpp"
#include "spec/prompt/media_isolation.hpp"
#include "spec/prompt/media_placeholders.hpp"
#include "spec/prompt/prompt_spec_error.hpp"
#include "spec/prompt/provider_dispatch.hpp"

namespace velk::spec {

namespace {

using drune::ProviderName;
using drune::ProviderRequestKind;

constexpr std::uint64_t kMediaLimit = 20971520;
constexpr std::size_t kLongestBase64 = 27962028;
constexpr std::string_view kGeminiFileService = "https://generativelanguage.googleapis.com";

std::string backquoted(std::string_view name) { return "`" + std::string(name) + "`"; }

int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The decoded length of padded, canonical standard base64, or none.
std::optional<std::uint64_t> decoded_base64_length(std::string_view data) {
  if (data.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  while (padding < 2 && padding < data.size() && data[data.size() - 1 - padding] == '=') ++padding;
  const std::string_view digits = data.substr(0, data.size() - padding);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return base64_value(c) >= 0; })) return std::nullopt;
  if (padding > 0) {
    // The bits the padding leaves unused must be zero.
    const int last = base64_value(digits.back());
    if ((padding == 1 && (last & 0x3) != 0) || (padding == 2 && (last & 0xF) != 0)) return std::nullopt;
  }
  return data.size() / 4 * 3 - padding;
}

bool is_white_space_or_control(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || text::is_unicode_white_space(c);
}

bool has_white_space_or_control(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Enough UTF-8 decoding for the characters that matter here.
    const auto byte = static_cast<unsigned char>(text[i]);
    char32_t c = byte;
    std::size_t extra = 0;
    if (byte >= 0xF0) {
      c = byte & 0x07;
      extra = 3;
    } else if (byte >= 0xE0) {
      c = byte & 0x0F;
      extra = 2;
    } else if (byte >= 0xC0) {
      c = byte & 0x1F;
      extra = 1;
    }
    for (std::size_t k = 0; k < extra && i + 1 < text.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F);
    if (is_white_space_or_control(c)) return true;
  }
  return false;
}

std::string ascii_lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

void check_mime(const std::string& name, const std::string& mime, MediaKind kind, ProviderRequestKind request,
                bool base64) {
  const std::string lower = ascii_lower(mime);
  const auto slash = lower.find('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 == lower.size() || has_white_space_or_control(lower)) {
    throw PromptSpecError::invalid_media_type("media " + backquoted(name) + " mime_type " + backquoted(mime) +
                                              " is not type/subtype");
  }
  const bool image_type = lower.starts_with("image/");
  if (image_type != (kind == MediaKind::Image)) {
    throw PromptSpecError::invalid_media_type("media " + backquoted(name) + " mime_type " + backquoted(mime) +
                                              " does not match kind " + std::string(media_kind_name(kind)));
  }
  const bool strict_images = request == ProviderRequestKind::OpenAiChatCompletion ||
                             request == ProviderRequestKind::OpenAiResponses ||
                             request == ProviderRequestKind::AnthropicMessage;
  if (kind == MediaKind::Image && strict_images && lower != "image/gif" && lower != "image/jpeg" &&
      lower != "image/png" && lower != "image/webp") {
    throw PromptSpecError::invalid_media_type("media " + backquoted(name) + " image type " + backquoted(mime) +
                                              " is not GIF, JPEG, PNG, or WebP");
  }
  if (kind == MediaKind::Document && base64 && request == ProviderRequestKind::AnthropicMessage &&
      lower != "application/pdf") {
    throw PromptSpecError::invalid_media_type(
        "media " + backquoted(name) + " inline Anthropic documents must be application/pdf, not " + backquoted(mime));
  }
}

bool is_gemini_file_reference(std::string_view uri) {
  if (uri.starts_with("gs://")) return true;
  if (!uri.starts_with(kGeminiFileService)) return false;
  const std::string_view rest = uri.substr(kGeminiFileService.size());
  return rest.starts_with("/v1/") || rest.starts_with("/v1beta/");
}

void check_source(const std::string& name, const MediaSource& source, MediaKind kind, ProviderRequestKind request,
                  const ProviderName& provider) {
  const bool gemini = request == ProviderRequestKind::GeminiGenerateContent;
  if (const auto* inline_data = std::get_if<Base64Media>(&source)) {
    const std::string path = media_placeholder(name);
    if (inline_data->data.size() > kLongestBase64) {
      throw PromptSpecError::media_too_large(path, inline_data->data.size() / 4 * 3, kMediaLimit);
    }
    const auto length = decoded_base64_length(inline_data->data);
    if (!length) throw PromptSpecError::invalid_media_type("media " + backquoted(name) + " data is not valid base64");
    if (*length > kMediaLimit) throw PromptSpecError::media_too_large(path, kMediaLimit + 1, kMediaLimit);
    check_mime(name, inline_data->mime_type, kind, request, true);
    return;
  }
  const auto* url = std::get_if<UrlMedia>(&source);
  const auto* file = std::get_if<FileMedia>(&source);
  const std::optional<std::string>& mime = url != nullptr ? url->mime_type : file->mime_type;
  if (!mime) {
    if (gemini) {
      throw PromptSpecError::invalid_media_type("media " + backquoted(name) +
                                                " needs an explicit mime_type for Gemini");
    }
  } else {
    check_mime(name, *mime, kind, request, false);
  }
  if (gemini && !is_gemini_file_reference(url != nullptr ? url->url : file->uri)) {
    throw PromptSpecError::unsupported_media_for_provider(kind, provider);
  }
}

std::string data_url(const Base64Media& media) { return "data:" + media.mime_type + ";base64," + media.data; }

// The provider's own part for the media, by request kind.
Json native_part(ProviderRequestKind request, const MediaSource& source, MediaKind kind, const ProviderName& provider) {
  const auto* url = std::get_if<UrlMedia>(&source);
  const auto* base64 = std::get_if<Base64Media>(&source);
  const auto* file = std::get_if<FileMedia>(&source);
  const bool image = kind == MediaKind::Image;
  switch (request) {
    case ProviderRequestKind::OpenAiChatCompletion:
      if (file != nullptr) return {{"type", "file"}, {"file", {{"file_id", file->uri}}}};
      if (image)
        return {{"type", "image_url"}, {"image_url", {{"url", url != nullptr ? url->url : data_url(*base64)}}}};
      if (base64 != nullptr) return {{"type", "file"}, {"file", {{"file_data", data_url(*base64)}}}};
      throw PromptSpecError::unsupported_media_for_provider(MediaKind::Document, provider);
    case ProviderRequestKind::OpenAiResponses:
      if (file != nullptr) return {{"type", "input_file"}, {"file_id", file->uri}};
      if (image) return {{"type", "input_image"}, {"image_url", url != nullptr ? url->url : data_url(*base64)}};
      throw PromptSpecError::unsupported_media_for_provider(MediaKind::Document, provider);
    case ProviderRequestKind::AnthropicMessage: {
      Json media_source;
      if (url != nullptr) media_source = {{"type", "url"}, {"url", url->url}};
      if (base64 != nullptr) {
        media_source = {{"type", "base64"}, {"media_type", base64->mime_type}, {"data", base64->data}};
      }
      if (file != nullptr) media_source = {{"type", "file"}, {"file_id", file->uri}};
      return {{"type", image ? "image" : "document"}, {"source", media_source}};
    }
    case ProviderRequestKind::GeminiGenerateContent:
      if (base64 != nullptr) return {{"inline_data", {{"mime_type", base64->mime_type}, {"data", base64->data}}}};
      return {{"file_data",
               {{"mime_type", url != nullptr ? *url->mime_type : *file->mime_type},
                {"file_uri", url != nullptr ? url->url : file->uri}}}};
    default: return nullptr;
  }
}

// Replaces every text part equal to `placeholder` in `parts`; counts them.
std::size_t replace_parts(Json& parts, const std::string& placeholder, const Json& part, bool (*is_text)(const Json&)) {
  if (!parts.is_array()) return 0;
  std::size_t replaced = 0;
  for (Json& candidate : parts) {
    if (is_text(candidate) && candidate.value("text", Json()) == placeholder) {
      candidate = part;
      ++replaced;
    }
  }
  return replaced;
}

bool typed_text(const Json& part) { return part.value("type", "") == "text"; }
bool responses_text(const Json& part) {
  const std::string type = part.value("type", "");
  return type == "input_text" || type == "output_text";
}
bool gemini_text(const Json& part) { return part.contains("text"); }

std::size_t bind_parts(ProviderRequestKind request, Json& body, const std::string& placeholder, const Json& part) {
  std::size_t replaced = 0;
  switch (request) {
    case ProviderRequestKind::OpenAiChatCompletion:
      if (!body.contains("messages")) break;
      for (Json& message : body["messages"]) {
        if (message.value("role", "") == "system" || !message.contains("content")) continue;
        replaced += replace_parts(message["content"], placeholder, part, typed_text);
      }
      break;
    case ProviderRequestKind::OpenAiResponses:
      if (body.contains("input") && body["input"].is_array()) {
        for (Json& item : body["input"]) {
          if (item.value("type", "") == "message" && item.contains("content")) {
            replaced += replace_parts(item["content"], placeholder, part, responses_text);
          }
        }
      }
      break;
    case ProviderRequestKind::AnthropicMessage:
      if (!body.contains("messages")) break;
      for (Json& message : body["messages"]) {
        if (message.contains("content")) replaced += replace_parts(message["content"], placeholder, part, typed_text);
      }
      break;
    case ProviderRequestKind::GeminiGenerateContent:
      if (!body.contains("contents")) break;
      for (Json& content : body["contents"]) {
        if (content.contains("parts")) replaced += replace_parts(content["parts"], placeholder, part, gemini_text);
      }
      break;
    default: break;
  }
  return replaced;
}

}  // namespace

void validate_prompt_media(PromptSpec& prompt, const std::string& name, const MediaSource& source, MediaKind kind) {
  for (const auto& [declared, declared_kind] : prompt.media_kinds) {
    if (declared == name && declared_kind != kind) {
      throw PromptSpecError::invalid_media_type("media " + backquoted(name) + " is declared as " +
                                                std::string(media_kind_name(declared_kind)) + " but was bound as " +
                                                std::string(media_kind_name(kind)));
    }
  }
  const ProviderName provider = prompt_provider_name(prompt);
  const ProviderRequestKind request = prompt.request.kind();
  check_source(name, source, kind, request, provider);
  isolate_media_placeholders(prompt);
  const Json part = native_part(request, source, kind, provider);
  Json envelope = drune::provider_request_to_json_value(prompt.request);
  if (part.is_null() || bind_parts(request, envelope.at("body"), media_placeholder(name), part) == 0) {
    throw PromptSpecError::media_placeholder_not_found(name);
  }
  prompt.request = drune::provider_request_from_json_value(envelope);
  std::erase(prompt.media_variables, name);
  prompt.authored.reset();
}

}  // namespace velk::spec

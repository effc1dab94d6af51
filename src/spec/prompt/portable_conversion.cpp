#include "spec/prompt/portable_conversion.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>

#include "base/json/float_text.hpp"
#include "base/record/value_codecs.hpp"
#include "spec/prompt/media_placeholders.hpp"
#include "spec/prompt/output_schema.hpp"
#include "spec/prompt/prompt_spec_error.hpp"

namespace velk::spec {

namespace {

using drune::ProviderName;

enum class Target { ChatCompletion, Messages, GenerateContent };

std::string_view target_name(Target target) {
  switch (target) {
    case Target::ChatCompletion: return "chat_completion";
    case Target::Messages: return "messages";
    case Target::GenerateContent: return "generate_content";
  }
  return "";
}

struct NormalizedMessage {
  PortableRole role = PortableRole::User;
  std::vector<std::string> parts;
  bool single_text = false;
};

const std::string kSourceField = "messages.content.source";

// Media met while the messages are normalised: declared placeholder names,
// inline media waiting to be bound, and the names already taken.
struct MediaState {
  std::vector<std::pair<std::string, MediaKind>> kinds;
  std::vector<MediaBinding> bindings;
  std::set<std::string> taken;
};

void declare_media(const std::string& name, MediaKind kind, MediaState& media) {
  for (const auto& [declared, declared_kind] : media.kinds) {
    if (declared != name) continue;
    if (declared_kind != kind) {
      throw PromptSpecError::prompt_invalid(kSourceField,
                                            "media binding `" + name + "` is declared as both image and document");
    }
    return;
  }
  media.kinds.emplace_back(name, kind);
}

// The part of a media block: a placeholder source as written, or the
// placeholder of a generated name for inline media.
std::string media_part(const BlockSource& source, MediaKind kind, MediaState& media) {
  if (const auto* inline_media = std::get_if<MediaSource>(&source)) {
    std::size_t n = media.bindings.size();
    while (media.taken.contains("__velk_media_" + std::to_string(n))) ++n;
    std::string name = "__velk_media_" + std::to_string(n);
    media.taken.insert(name);
    media.bindings.push_back({name, *inline_media, kind});
    return media_placeholder(name);
  }
  const std::string& text = std::get<std::string>(source);
  const auto segments = split_media_segments(text);
  if (segments.size() != 1 || segments.front().kind != PlaceholderSegment::Kind::Media) {
    throw PromptSpecError::prompt_invalid(kSourceField, "a media binding is exactly one `${media:name}` placeholder");
  }
  declare_media(segments.front().value, kind, media);
  return text;
}

void take_names(std::string_view text, std::set<std::string>& taken) {
  for (const auto& segment : split_media_segments(text)) {
    if (segment.kind == PlaceholderSegment::Kind::Media) taken.insert(segment.value);
  }
}

// Every media placeholder name written in the messages' texts and sources.
std::set<std::string> taken_names(const std::vector<PortableMessage>& messages) {
  std::set<std::string> taken;
  for (const PortableMessage& message : messages) {
    if (const auto* text = std::get_if<std::string>(&message.content)) {
      take_names(*text, taken);
      continue;
    }
    for (const ContentBlock& block : std::get<std::vector<ContentBlock>>(message.content)) {
      if (const auto* text_block = std::get_if<TextBlock>(&block)) {
        take_names(text_block->text, taken);
        continue;
      }
      const BlockSource& source = std::holds_alternative<ImageBlock>(block) ? std::get<ImageBlock>(block).source
                                                                            : std::get<DocumentBlock>(block).source;
      if (const auto* text = std::get_if<std::string>(&source)) take_names(*text, taken);
    }
  }
  return taken;
}

NormalizedMessage normalize(const PortableMessage& message, MediaState& media) {
  NormalizedMessage normalized{message.role, {}, false};
  if (const auto* text = std::get_if<std::string>(&message.content)) {
    normalized.parts.push_back(*text);
    normalized.single_text = true;
    return normalized;
  }
  for (const ContentBlock& block : std::get<std::vector<ContentBlock>>(message.content)) {
    if (const auto* text_block = std::get_if<TextBlock>(&block)) {
      normalized.parts.push_back(text_block->text);
    } else if (message.role == PortableRole::Assistant) {
      throw PromptSpecError::prompt_invalid("messages.content", "image and document blocks belong in user turns");
    } else if (const auto* image = std::get_if<ImageBlock>(&block)) {
      normalized.parts.push_back(media_part(image->source, MediaKind::Image, media));
    } else {
      normalized.parts.push_back(media_part(std::get<DocumentBlock>(block).source, MediaKind::Document, media));
    }
  }
  return normalized;
}

std::string setting_field(std::string_view name) { return "settings." + std::string(name); }

void reject_unsupported(Target target, std::string_view name, bool present) {
  if (present) {
    throw PromptSpecError::prompt_invalid(setting_field(name),
                                          std::string(target_name(target)) + " does not support " + std::string(name));
  }
}

void check_float(Target target, std::string_view name, const std::optional<double>& value, double min, double max) {
  if (!value || (std::isfinite(*value) && *value >= min && *value <= max)) return;
  throw PromptSpecError::prompt_invalid(setting_field(name),
                                        std::string(target_name(target)) + " accepts " + std::string(name) + " in [" +
                                            json::f64_message_text(min) + ", " + json::f64_message_text(max) + "]");
}

void check_positive(Target target, std::string_view name, const std::optional<std::uint32_t>& value) {
  if (value && *value == 0) {
    throw PromptSpecError::prompt_invalid(
        setting_field(name), std::string(target_name(target)) + " requires a positive " + std::string(name));
  }
}

void check_stop_sequences(Target target, const std::optional<std::vector<std::string>>& stops, std::uint64_t max) {
  if (!stops) return;
  const bool has_empty =
      std::any_of(stops->begin(), stops->end(), [](const std::string& stop) { return stop.empty(); });
  if (stops->empty() || stops->size() > max || has_empty) {
    throw PromptSpecError::prompt_invalid(
        "settings.stop_sequences",
        std::string(target_name(target)) + " accepts 1 to " + std::to_string(max) + " nonempty stop sequences");
  }
}

// A setting narrowed to the single precision the dialects hold; the range
// checks above keep it finite.
std::optional<float> single(const std::optional<double>& value) {
  if (!value) return std::nullopt;
  return record::narrow_to_f32(*value);
}

std::string role_name(PortableRole role) { return role == PortableRole::User ? "user" : "assistant"; }

drune::OpenAiChatMessage chat_message(std::string role, drune::OpenAiMessageContent content) {
  drune::OpenAiChatMessage message;
  message.role = std::move(role);
  message.content = std::move(content);
  return message;
}

drune::OpenAiMessageContent chat_content(const NormalizedMessage& message) {
  if (message.single_text) return drune::OpenAiMessageContent(message.parts.front());
  std::vector<drune::OpenAiContentPart> parts;
  parts.reserve(message.parts.size());
  for (const std::string& part : message.parts) parts.emplace_back(drune::OpenAiTextPart{part});
  return drune::OpenAiMessageContent(std::move(parts));
}

drune::OpenAiChatRequest chat_request(const AuthoredPrompt& authored, const std::vector<NormalizedMessage>& messages,
                                      const PortableSettings& settings) {
  constexpr Target target = Target::ChatCompletion;
  reject_unsupported(target, "top_k", settings.top_k.has_value());
  check_stop_sequences(target, settings.stop_sequences, 4);
  check_float(target, "temperature", settings.temperature, 0, 2);
  check_float(target, "top_p", settings.top_p, 0, 1);
  check_positive(target, "max_output_tokens", settings.max_output_tokens);
  check_float(target, "presence_penalty", settings.presence_penalty, -2, 2);
  check_float(target, "frequency_penalty", settings.frequency_penalty, -2, 2);
  drune::OpenAiChatRequest request;
  request.model = authored.model;
  request.messages.reserve(messages.size() + (authored.system ? 1 : 0));
  if (authored.system)
    request.messages.push_back(chat_message("system", drune::OpenAiMessageContent(*authored.system)));
  for (const auto& message : messages)
    request.messages.push_back(chat_message(role_name(message.role), chat_content(message)));
  if (authored.response_format) {
    request.response_format = drune::OpenAiJsonSchemaFormat{
        drune::OpenAiJsonSchema{"response", std::nullopt, *authored.response_format, true}};
  }
  drune::OpenAiChatSettings& chat = request.settings;
  chat.temperature = single(settings.temperature);
  chat.top_p = single(settings.top_p);
  chat.max_completion_tokens = settings.max_output_tokens;
  chat.presence_penalty = single(settings.presence_penalty);
  chat.frequency_penalty = single(settings.frequency_penalty);
  chat.seed = settings.seed;
  if (settings.stop_sequences) chat.stop = drune::OpenAiStop(*settings.stop_sequences);
  return request;
}

std::vector<drune::AnthropicContentBlock> anthropic_blocks(const std::vector<std::string>& parts) {
  std::vector<drune::AnthropicContentBlock> blocks;
  blocks.reserve(parts.size());
  for (const std::string& part : parts)
    blocks.emplace_back(drune::AnthropicTextBlock{part, std::nullopt, std::nullopt});
  return blocks;
}

drune::AnthropicMessagesRequest anthropic_request(const AuthoredPrompt& authored,
                                                  const std::vector<NormalizedMessage>& messages,
                                                  const PortableSettings& settings) {
  constexpr Target target = Target::Messages;
  reject_unsupported(target, "seed", settings.seed.has_value());
  reject_unsupported(target, "presence_penalty", settings.presence_penalty.has_value());
  reject_unsupported(target, "frequency_penalty", settings.frequency_penalty.has_value());
  check_positive(target, "max_output_tokens", settings.max_output_tokens);
  if (!settings.max_output_tokens) {
    throw PromptSpecError::prompt_invalid("settings.max_output_tokens",
                                          "anthropic requires an explicit max_output_tokens");
  }
  check_float(target, "temperature", settings.temperature, 0, 1);
  check_float(target, "top_p", settings.top_p, 0, 1);
  check_positive(target, "top_k", settings.top_k);
  check_stop_sequences(target, settings.stop_sequences, std::numeric_limits<std::uint64_t>::max());
  drune::AnthropicMessagesRequest request;
  request.model = authored.model;
  request.messages.reserve(messages.size());
  for (const auto& message : messages) {
    request.messages.push_back(drune::AnthropicMessage{role_name(message.role), anthropic_blocks(message.parts)});
  }
  if (authored.system) request.system = drune::AnthropicSystem(*authored.system);
  if (authored.response_format) {
    request.output_config = drune::AnthropicOutputConfig{drune::AnthropicJsonSchemaFormat{*authored.response_format}};
  }
  drune::AnthropicMessagesSettings& anthropic = request.settings;
  anthropic.max_tokens = *settings.max_output_tokens;
  anthropic.temperature = single(settings.temperature);
  anthropic.top_p = single(settings.top_p);
  anthropic.top_k = settings.top_k;
  anthropic.stop_sequences = settings.stop_sequences;
  return request;
}

drune::GoogleContent gemini_content(std::string role, const std::vector<std::string>& parts) {
  drune::GoogleContent content{std::move(role), {}};
  content.parts.reserve(parts.size());
  for (const std::string& part : parts) content.parts.emplace_back(drune::GoogleTextPart{part});
  return content;
}

drune::GoogleGenerateContentRequest gemini_request(const AuthoredPrompt& authored,
                                                   const std::vector<NormalizedMessage>& messages,
                                                   const PortableSettings& settings) {
  constexpr Target target = Target::GenerateContent;
  if (settings.seed && (*settings.seed < std::numeric_limits<std::int32_t>::min() ||
                        *settings.seed > std::numeric_limits<std::int32_t>::max())) {
    throw PromptSpecError::prompt_invalid("settings.seed", "generate_content seeds are 32-bit integers");
  }
  check_float(target, "temperature", settings.temperature, 0, 2);
  check_float(target, "top_p", settings.top_p, 0, 1);
  check_positive(target, "top_k", settings.top_k);
  check_positive(target, "max_output_tokens", settings.max_output_tokens);
  check_stop_sequences(target, settings.stop_sequences, 5);
  check_float(target, "presence_penalty", settings.presence_penalty, -2, 2);
  check_float(target, "frequency_penalty", settings.frequency_penalty, -2, 2);
  drune::GoogleGenerationConfig config;
  config.temperature = single(settings.temperature);
  config.top_p = single(settings.top_p);
  config.top_k = settings.top_k;
  config.max_output_tokens = settings.max_output_tokens;
  config.stop_sequences = settings.stop_sequences;
  config.presence_penalty = single(settings.presence_penalty);
  config.frequency_penalty = single(settings.frequency_penalty);
  config.seed = settings.seed;
  if (authored.response_format) {
    config.response_mime_type = "application/json";
    config.response_schema = *authored.response_format;
  }
  drune::GoogleGenerateContentRequest request;
  request.contents.reserve(messages.size());
  for (const auto& message : messages) {
    request.contents.push_back(gemini_content(message.role == PortableRole::User ? "user" : "model", message.parts));
  }
  if (authored.system) request.system_instruction = gemini_content("user", {*authored.system});
  if (config != drune::GoogleGenerationConfig{}) request.settings.generation_config = std::move(config);
  return request;
}

Target target_of(const std::optional<ProviderName>& provider) {
  if (!provider) return Target::ChatCompletion;
  switch (provider->kind) {
    case ProviderName::Kind::Anthropic: return Target::Messages;
    case ProviderName::Kind::Google:
    case ProviderName::Kind::Vertex: return Target::GenerateContent;
    case ProviderName::Kind::Kuv:
      throw PromptSpecError::prompt_invalid("format",
                                            "kuv Prompts are native only; declare `format: system_one` and a `body`");
    case ProviderName::Kind::OpenAi:
    case ProviderName::Kind::Custom: return Target::ChatCompletion;
  }
  return Target::ChatCompletion;
}

bool has_content(const AuthoredPrompt& authored, const std::vector<NormalizedMessage>& messages) {
  if (authored.system && !authored.system->empty()) return true;
  for (const auto& message : messages) {
    for (const std::string& part : message.parts) {
      if (!part.empty()) return true;
    }
  }
  return false;
}

}  // namespace

PortableConversion convert_portable_prompt(const AuthoredPrompt& authored) {
  const Target target = target_of(authored.provider);
  if (authored.response_format) {
    validate_output_schema(*authored.response_format, "response_format", target == Target::ChatCompletion);
  }
  PortableConversion conversion{drune::ProviderRequest{}, {}, {}};
  std::vector<NormalizedMessage> messages;
  if (authored.messages) {
    MediaState media;
    media.taken = taken_names(*authored.messages);
    for (const PortableMessage& message : *authored.messages) messages.push_back(normalize(message, media));
    conversion.media_kinds = std::move(media.kinds);
    conversion.bindings = std::move(media.bindings);
  }
  if (!has_content(authored, messages)) {
    throw PromptSpecError::prompt_invalid("messages", "a portable Prompt needs nonempty system or message content");
  }
  const PortableSettings settings = authored.settings.value_or(PortableSettings{});
  switch (target) {
    case Target::ChatCompletion: conversion.request = chat_request(authored, messages, settings); break;
    case Target::Messages: conversion.request = anthropic_request(authored, messages, settings); break;
    case Target::GenerateContent: conversion.request = gemini_request(authored, messages, settings); break;
  }
  return conversion;
}

}  // namespace velk::spec

#include "spec/prompt/prompt_spec_error.hpp"

namespace velk::spec {

std::string provider_error_text(const drune::ProviderName& provider) {
  using Kind = drune::ProviderName::Kind;
  switch (provider.kind) {
    case Kind::OpenAi: return "OpenAi";
    case Kind::Anthropic: return "Anthropic";
    case Kind::Google: return "Google";
    case Kind::Vertex: return "Vertex";
    case Kind::Kuv: return "Kuv";
    case Kind::Custom: break;
  }
  std::string text = "Custom(\"";
  for (const char c : provider.custom_name) {
    if (c == '"' || c == '\\') text += '\\';
    text += c;
  }
  return text + "\")";
}

PromptSpecError PromptSpecError::missing_variable(std::string_view name) {
  return {Code::MissingVariable, "render variable missing: " + std::string(name), Json{{"name", name}}};
}

PromptSpecError PromptSpecError::serialize(std::string_view source) {
  return {Code::Serialize, "native request serialize failed: " + std::string(source), Json{{"source", source}}};
}

PromptSpecError PromptSpecError::deserialize(std::string_view source) {
  return {Code::Deserialize, "native request deserialize failed: " + std::string(source), Json{{"source", source}}};
}

PromptSpecError PromptSpecError::unsupported_conversion(const drune::ProviderName& from,
                                                        const drune::ProviderName& to) {
  const std::string from_text = provider_error_text(from);
  const std::string to_text = provider_error_text(to);
  return {Code::UnsupportedConversion, "unsupported message conversion from " + from_text + " to " + to_text,
          Json{{"from", from_text}, {"to", to_text}}};
}

PromptSpecError PromptSpecError::provider_unsupported(const drune::ProviderName& provider, std::string_view operation) {
  const std::string provider_text = provider_error_text(provider);
  return {Code::ProviderUnsupported,
          "provider " + provider_text + " does not support operation " + std::string(operation),
          Json{{"provider", provider_text}, {"operation", operation}}};
}

PromptSpecError PromptSpecError::settings_provider_mismatch(const drune::ProviderName& expected,
                                                            const drune::ProviderName& got) {
  const std::string expected_text = provider_error_text(expected);
  const std::string got_text = provider_error_text(got);
  return {Code::SettingsProviderMismatch,
          "model_settings provider mismatch: expected " + expected_text + ", got " + got_text,
          Json{{"expected", expected_text}, {"got", got_text}}};
}

PromptSpecError PromptSpecError::settings_decode(const drune::ProviderName& provider, std::string_view source) {
  const std::string provider_text = provider_error_text(provider);
  return {Code::SettingsDecode, "model_settings for " + provider_text + " failed to decode: " + std::string(source),
          Json{{"provider", provider_text}, {"source", source}}};
}

PromptSpecError PromptSpecError::media_placeholder_not_found(std::string_view name) {
  return {Code::MediaPlaceholderNotFound, "media placeholder not found: " + std::string(name), Json{{"name", name}}};
}

PromptSpecError PromptSpecError::media_placeholder_not_isolated(std::string_view name) {
  return {Code::MediaPlaceholderNotIsolated,
          "media placeholder '" + std::string(name) + "' is not isolated; it must occupy its own text part",
          Json{{"name", name}}};
}

PromptSpecError PromptSpecError::media_in_system_message(std::string_view name) {
  return {
      Code::MediaInSystemMessage,
      "media placeholder '" + std::string(name) + "' found in a system message; media is not allowed in system content",
      Json{{"name", name}}};
}

PromptSpecError PromptSpecError::unsupported_media_for_provider(MediaKind kind, const drune::ProviderName& provider) {
  const std::string provider_text = provider_error_text(provider);
  return {Code::UnsupportedMediaForProvider,
          "media kind " + std::string(media_kind_name(kind)) + " unsupported for provider " + provider_text,
          Json{{"kind", media_kind_name(kind)}, {"provider", provider_text}}};
}

PromptSpecError PromptSpecError::invalid_media_type(std::string_view source) {
  return {Code::InvalidMediaType, "invalid media type: " + std::string(source), Json{{"source", source}}};
}

PromptSpecError PromptSpecError::missing_media_variable(std::string_view name) {
  return {Code::MissingMediaVariable,
          "media variable '" + std::string(name) + "' was declared but never bound before render",
          Json{{"name", name}}};
}

PromptSpecError PromptSpecError::media_not_regular_file(std::string_view path) {
  return {Code::MediaNotRegularFile, "media path " + std::string(path) + " is not a regular file",
          Json{{"path", path}}};
}

PromptSpecError PromptSpecError::media_too_large(std::string_view path, std::uint64_t size, std::uint64_t limit) {
  return {Code::MediaTooLarge,
          "media file " + std::string(path) + " is " + std::to_string(size) + " bytes; exceeds limit of " +
              std::to_string(limit),
          Json{{"path", path}, {"size", size}, {"limit", limit}}};
}

PromptSpecError PromptSpecError::media_invalid_extension(std::string_view path, MediaKind kind) {
  return {
      Code::MediaInvalidExtension,
      "media file " + std::string(path) + " has unrecognized extension for kind " + std::string(media_kind_name(kind)),
      Json{{"path", path}, {"kind", media_kind_name(kind)}}};
}

PromptSpecError PromptSpecError::media_io(std::string_view source) {
  return {Code::MediaIo, "media io error: " + std::string(source), Json{{"source", source}}};
}

PromptSpecError PromptSpecError::prompt_invalid(std::string_view field, std::string_view source) {
  return {Code::PromptInvalid, "invalid prompt field " + std::string(field) + ": " + std::string(source),
          Json{{"field", field}, {"source", source}}};
}

std::string_view PromptSpecError::code_text() const {
  switch (code_) {
    case Code::MissingVariable: return "DRUNE_SPEC_422_MISSING_VARIABLE";
    case Code::Serialize: return "DRUNE_SPEC_500_SERIALIZE";
    case Code::Deserialize: return "DRUNE_SPEC_422_DESERIALIZE";
    case Code::UnsupportedConversion: return "DRUNE_SPEC_501_UNSUPPORTED_CONVERSION";
    case Code::ProviderUnsupported: return "DRUNE_SPEC_501_PROVIDER_UNSUPPORTED";
    case Code::SettingsProviderMismatch: return "DRUNE_SPEC_400_SETTINGS_PROVIDER_MISMATCH";
    case Code::SettingsDecode: return "DRUNE_SPEC_400_SETTINGS_DECODE";
    case Code::MediaPlaceholderNotFound: return "DRUNE_SPEC_422_MEDIA_PLACEHOLDER_NOT_FOUND";
    case Code::MediaPlaceholderNotIsolated: return "DRUNE_SPEC_422_MEDIA_PLACEHOLDER_NOT_ISOLATED";
    case Code::MediaInSystemMessage: return "DRUNE_SPEC_400_MEDIA_IN_SYSTEM_MESSAGE";
    case Code::UnsupportedMediaForProvider: return "DRUNE_SPEC_400_UNSUPPORTED_MEDIA_FOR_PROVIDER";
    case Code::InvalidMediaType: return "DRUNE_SPEC_400_INVALID_MEDIA_TYPE";
    case Code::MissingMediaVariable: return "DRUNE_SPEC_422_MISSING_MEDIA_VARIABLE";
    case Code::MediaNotRegularFile: return "DRUNE_SPEC_400_MEDIA_NOT_REGULAR_FILE";
    case Code::MediaTooLarge: return "DRUNE_SPEC_400_MEDIA_TOO_LARGE";
    case Code::MediaInvalidExtension: return "DRUNE_SPEC_400_MEDIA_INVALID_EXTENSION";
    case Code::MediaIo: return "DRUNE_SPEC_500_MEDIA_IO";
    case Code::PromptInvalid: return "DRUNE_SPEC_400_PROMPT_INVALID";
  }
  return "";
}

}  // namespace velk::spec

#include "spec/prompt/prompt_spec_error.hpp"

namespace velk::spec {

PromptSpecError PromptSpecError::missing_variable(std::string_view name) {
  return {Code::MissingVariable, "render variable missing: " + std::string(name), Json{{"name", name}}};
}

PromptSpecError PromptSpecError::serialize(std::string_view message) {
  return {Code::Serialize, "native request serialize failed: " + std::string(message), Json{{"text", message}}};
}

PromptSpecError PromptSpecError::deserialize(std::string_view message) {
  return {Code::Deserialize, "native request deserialize failed: " + std::string(message), Json{{"text", message}}};
}

PromptSpecError PromptSpecError::media_placeholder_not_found(std::string_view name) {
  return {Code::MediaPlaceholderNotFound, "media placeholder not found: " + std::string(name), Json{{"name", name}}};
}

PromptSpecError PromptSpecError::unsupported_media_for_provider(std::string_view kind, std::string_view provider) {
  return {Code::UnsupportedMediaForProvider,
          "media kind " + std::string(kind) + " unsupported for provider " + std::string(provider),
          Json{{"kind", kind}, {"provider", provider}}};
}

PromptSpecError PromptSpecError::invalid_media_type(std::string_view message) {
  return {Code::InvalidMediaType, "invalid media type: " + std::string(message), Json{{"text", message}}};
}

PromptSpecError PromptSpecError::media_too_large(std::string_view path, std::uint64_t size, std::uint64_t limit) {
  return {Code::MediaTooLarge,
          "media file " + std::string(path) + " is " + std::to_string(size) + " bytes; exceeds limit of " +
              std::to_string(limit),
          Json{{"path", path}, {"size", size}, {"limit", limit}}};
}

PromptSpecError PromptSpecError::media_in_system_message(std::string_view name) {
  return {Code::MediaInSystemMessage,
          "media placeholder '" + std::string(name) + "' found in a system message; media is not allowed in system content",
          Json{{"name", name}}};
}

PromptSpecError PromptSpecError::missing_media_variable(std::string_view name) {
  return {Code::MissingMediaVariable,
          "media variable '" + std::string(name) + "' was declared but never bound before render",
          Json{{"name", name}}};
}

PromptSpecError PromptSpecError::prompt_invalid(std::string_view field, std::string_view reason) {
  return {Code::PromptInvalid, "invalid prompt field " + std::string(field) + ": " + std::string(reason),
          Json{{"field", field}, {"reason", reason}}};
}

std::string_view PromptSpecError::code_text() const {
  switch (code_) {
    case Code::MissingVariable: return "DRUNE_SPEC_422_MISSING_VARIABLE";
    case Code::Serialize: return "DRUNE_SPEC_500_SERIALIZE";
    case Code::Deserialize: return "DRUNE_SPEC_422_DESERIALIZE";
    case Code::MediaPlaceholderNotFound: return "DRUNE_SPEC_422_MEDIA_PLACEHOLDER_NOT_FOUND";
    case Code::MediaInSystemMessage: return "DRUNE_SPEC_400_MEDIA_IN_SYSTEM_MESSAGE";
    case Code::UnsupportedMediaForProvider: return "DRUNE_SPEC_400_UNSUPPORTED_MEDIA_FOR_PROVIDER";
    case Code::InvalidMediaType: return "DRUNE_SPEC_400_INVALID_MEDIA_TYPE";
    case Code::MediaTooLarge: return "DRUNE_SPEC_400_MEDIA_TOO_LARGE";
    case Code::MissingMediaVariable: return "DRUNE_SPEC_422_MISSING_MEDIA_VARIABLE";
    case Code::PromptInvalid: return "DRUNE_SPEC_400_PROMPT_INVALID";
  }
  return "";
}

}  // namespace velk::spec

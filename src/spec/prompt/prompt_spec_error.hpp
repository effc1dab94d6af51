#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/json/json.hpp"

namespace velk::spec {

// A failure of validating, binding or rendering a prompt; what() is its
// display text.
class PromptSpecError : public std::runtime_error {
 public:
  enum class Code {
    MissingVariable,
    Serialize,
    Deserialize,
    MediaPlaceholderNotFound,
    MediaInSystemMessage,
    UnsupportedMediaForProvider,
    InvalidMediaType,
    MissingMediaVariable,
    MediaTooLarge,
    PromptInvalid,
  };

  static PromptSpecError missing_variable(std::string_view name);
  static PromptSpecError serialize(std::string_view message);
  static PromptSpecError deserialize(std::string_view message);
  static PromptSpecError media_placeholder_not_found(std::string_view name);
  static PromptSpecError media_in_system_message(std::string_view name);
  // The media kind ("Image", "Document") and the provider's debug name.
  static PromptSpecError unsupported_media_for_provider(std::string_view kind, std::string_view provider);
  static PromptSpecError invalid_media_type(std::string_view message);
  static PromptSpecError media_too_large(std::string_view path, std::uint64_t size, std::uint64_t limit);
  static PromptSpecError missing_media_variable(std::string_view name);
  // An authored member, named by its dotted path ("model", "body.model"),
  // that cannot be accepted, and why.
  static PromptSpecError prompt_invalid(std::string_view field, std::string_view reason);

  Code code() const { return code_; }
  // "DRUNE_SPEC_422_MISSING_VARIABLE" and so on.
  std::string_view code_text() const;
  // The variant's own fields by name: "name"; "text" (the message of
  // Serialize, Deserialize and InvalidMediaType); "kind" and "provider";
  // "path", "size" and "limit"; "field" and "reason".
  const Json& fields() const { return fields_; }

 private:
  PromptSpecError(Code code, const std::string& text, Json fields)
      : std::runtime_error(text), code_(code), fields_(std::move(fields)) {}

  Code code_;
  Json fields_;
};

}  // namespace velk::spec

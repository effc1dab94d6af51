#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/value/json.hpp"
#include "drune/provider_name.hpp"
#include "spec/error/catalogue_failure.hpp"
#include "spec/prompt/media_kind.hpp"

namespace velk::spec {

// A failure of validating, binding or rendering a prompt; what() is its
// display text.
class PromptSpecError : public CatalogueFailure {
 public:
  enum class Code {
    MissingVariable,
    Serialize,
    Deserialize,
    UnsupportedConversion,
    ProviderUnsupported,
    SettingsProviderMismatch,
    SettingsDecode,
    MediaPlaceholderNotFound,
    MediaPlaceholderNotIsolated,
    MediaInSystemMessage,
    UnsupportedMediaForProvider,
    InvalidMediaType,
    MissingMediaVariable,
    MediaNotRegularFile,
    MediaTooLarge,
    MediaInvalidExtension,
    MediaIo,
    PromptInvalid,
  };

  static PromptSpecError missing_variable(std::string_view name);
  static PromptSpecError serialize(std::string_view source);
  static PromptSpecError deserialize(std::string_view source);
  static PromptSpecError unsupported_conversion(const drune::ProviderName& from, const drune::ProviderName& to);
  static PromptSpecError provider_unsupported(const drune::ProviderName& provider, std::string_view operation);
  static PromptSpecError settings_provider_mismatch(const drune::ProviderName& expected,
                                                    const drune::ProviderName& got);
  static PromptSpecError settings_decode(const drune::ProviderName& provider, std::string_view source);
  static PromptSpecError media_placeholder_not_found(std::string_view name);
  static PromptSpecError media_placeholder_not_isolated(std::string_view name);
  static PromptSpecError media_in_system_message(std::string_view name);
  static PromptSpecError unsupported_media_for_provider(MediaKind kind, const drune::ProviderName& provider);
  static PromptSpecError invalid_media_type(std::string_view source);
  static PromptSpecError missing_media_variable(std::string_view name);
  static PromptSpecError media_not_regular_file(std::string_view path);
  static PromptSpecError media_too_large(std::string_view path, std::uint64_t size, std::uint64_t limit);
  static PromptSpecError media_invalid_extension(std::string_view path, MediaKind kind);
  static PromptSpecError media_io(std::string_view source);
  // An authored member, named by its dotted path ("model", "body.model"),
  // that cannot be accepted, and why.
  static PromptSpecError prompt_invalid(std::string_view field, std::string_view source);

  Code code() const { return code_; }
  // "DRUNE_SPEC_422_MISSING_VARIABLE" and so on.
  std::string_view code_text() const;
  // The variant's own fields by name, in their text forms: "name";
  // "source"; "from" and "to"; "provider" and "operation"; "expected" and
  // "got"; "kind"; "path", "size" and "limit" (numbers); "field".
  const Json& fields() const { return fields_; }

  // The platform error: the message is its display text; the code and
  // details follow the variant.
  VelkError to_velk_error() const override;

 private:
  PromptSpecError(Code code, const std::string& text, Json fields)
      : CatalogueFailure(text), code_(code), fields_(std::move(fields)) {}

  Code code_;
  Json fields_;
};

// A provider as the fields of a PromptSpecError write it: "OpenAi",
// "Anthropic", "Google", "Vertex", "Kuv", or Custom("name") with any
// quotation mark or backslash of the name escaped.
std::string provider_error_text(const drune::ProviderName& provider);

}  // namespace velk::spec

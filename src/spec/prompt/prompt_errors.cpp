#include "spec/prompt/prompt_errors.hpp"

#include <string>

#include "spec/identity/identifier_rules.hpp"
#include "spec/prompt/prompt_card_error.hpp"
#include "spec/prompt/prompt_to_spec.hpp"
#include "spec/prompt/validate_prompt.hpp"

namespace velk::spec {

namespace {

using Code = PromptSpecError::Code;

}  // namespace

VelkError spec_error_to_catalogue(const PromptSpecError& error) {
  const Json& fields = error.fields();
  switch (error.code()) {
    case Code::MissingVariable:
      return VelkError(VelkErrorKind::PromptMissingVariable, error.what(), Json{{"name", fields.at("name")}});
    case Code::Serialize:
    case Code::Deserialize:
      return VelkError(VelkErrorKind::Internal, error.what(), Json{{"drune_code", error.code_text()}});
    case Code::MediaPlaceholderNotFound:
      return VelkError(VelkErrorKind::PromptUndeclaredMediaPlaceholder, error.what(), Json{{"name", fields.at("name")}});
    case Code::UnsupportedMediaForProvider:
      return VelkError(VelkErrorKind::PromptUnsupportedMediaForProvider, error.what(),
                       Json{{"provider", fields.at("provider")}, {"kind", fields.at("kind")}});
    case Code::InvalidMediaType:
      return VelkError(VelkErrorKind::PromptInvalidMediaType, error.what(), Json{{"source", fields.at("text")}});
    case Code::MediaTooLarge:
      return VelkError(VelkErrorKind::PromptMediaTooLarge, error.what(),
                       Json{{"path", fields.at("path")}, {"size", fields.at("size")}, {"limit", fields.at("limit")}});
    case Code::MediaInSystemMessage:
      return VelkError(VelkErrorKind::PromptMediaInSystemMessage, error.what(), Json{{"name", fields.at("name")}});
    case Code::MissingMediaVariable:
      return VelkError(VelkErrorKind::PromptMissingMediaVariable, error.what(), Json{{"name", fields.at("name")}});
    case Code::PromptInvalid:
      return VelkError(VelkErrorKind::PromptInvalid, error.what(),
                       Json{{"field", fields.at("field")}, {"source", fields.at("reason")}});
  }
  return VelkError(VelkErrorKind::Internal, error.what(), Json{{"drune_code", error.code_text()}});
}

VelkError invalid_variable_name_error(std::string_view name) {
  return prompt_card_error_to_catalogue(prompt_card_error::InvalidVariableName{std::string(name)});
}

void check_variable_names(const PromptSpec& prompt) {
  for (const auto* names : {&prompt.variables, &prompt.media_variables}) {
    for (const std::string& name : *names) {
      if (!is_valid_variable_name(name)) throw invalid_variable_name_error(name);
    }
  }
}

PromptFileFormat prompt_file_format_from_extension(std::optional<std::string_view> extension) {
  std::optional<std::string> lowered;
  if (extension) {
    lowered.emplace(*extension);
    for (char& c : *lowered) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (*lowered == "json") return PromptFileFormat::Json;
    if (*lowered == "yml" || *lowered == "yaml") return PromptFileFormat::Yaml;
  }
  throw prompt_card_error_to_catalogue(prompt_card_error::LoaderBadExtension{lowered});
}

PromptSpec prompt_to_checked_spec(const PromptSpec& prompt) {
  try {
    PromptSpec fresh = validate_prompt(prompt_to_spec(prompt));
    check_variable_names(fresh);
    return fresh;
  } catch (const PromptSpecError& error) {
    throw spec_error_to_catalogue(error);
  }
}

}  // namespace velk::spec

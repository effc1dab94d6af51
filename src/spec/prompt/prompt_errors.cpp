#include "spec/prompt/prompt_errors.hpp"

#include <initializer_list>
#include <string>

#include "spec/identity/identifier_rules.hpp"
#include "spec/prompt/prompt_card_error.hpp"
#include "spec/prompt/prompt_to_spec.hpp"
#include "spec/prompt/validate_prompt.hpp"

namespace velk::spec {

namespace {

using Code = PromptSpecError::Code;

// The prompt's specification and what it validates to, with every declared
// variable name an identifier.
ValidatedSpec checked_validated_spec(const PromptSpec& prompt) {
  try {
    ValidatedSpec checked = validated_prompt_spec(prompt);
    check_variable_names(checked.validated);
    return checked;
  } catch (const PromptSpecError& error) {
    throw error.to_velk_error();
  }
}

}  // namespace

VelkError PromptSpecError::to_velk_error() const {
  using K = VelkErrorKind;
  const auto details = [&](std::initializer_list<const char*> names) {
    Json picked = Json::object();
    for (const char* name : names) picked[name] = fields_.at(name);
    return picked;
  };
  switch (code()) {
    case Code::MissingVariable: return {K::PromptMissingVariable, what(), details({"name"})};
    case Code::Serialize:
    case Code::Deserialize:
    case Code::ProviderUnsupported: return {K::Internal, what(), Json{{"drune_code", code_text()}}};
    case Code::UnsupportedConversion:
      return {K::PromptUnsupportedHandoff, what(), Json{{"src", fields_.at("from")}, {"dst", fields_.at("to")}}};
    case Code::SettingsProviderMismatch:
      return {K::PromptSettingsProviderMismatch, what(), details({"expected", "got"})};
    case Code::SettingsDecode: return {K::PromptSettingsDecode, what(), details({"provider", "source"})};
    case Code::MediaPlaceholderNotFound: return {K::PromptUndeclaredMediaPlaceholder, what(), details({"name"})};
    case Code::MediaPlaceholderNotIsolated: return {K::PromptMediaPlaceholderNotIsolated, what(), details({"name"})};
    case Code::MediaInSystemMessage: return {K::PromptMediaInSystemMessage, what(), details({"name"})};
    case Code::UnsupportedMediaForProvider:
      return {K::PromptUnsupportedMediaForProvider, what(), details({"provider", "kind"})};
    case Code::InvalidMediaType: return {K::PromptInvalidMediaType, what(), details({"source"})};
    case Code::MissingMediaVariable: return {K::PromptMissingMediaVariable, what(), details({"name"})};
    case Code::MediaNotRegularFile: return {K::PromptMediaNotRegularFile, what(), details({"path"})};
    case Code::MediaTooLarge: return {K::PromptMediaTooLarge, what(), details({"path", "size", "limit"})};
    case Code::MediaInvalidExtension: return {K::PromptMediaInvalidExtension, what(), details({"path", "kind"})};
    case Code::MediaIo: return {K::PromptMediaIo, what(), details({"source"})};
    case Code::PromptInvalid: return {K::PromptInvalid, what(), details({"field", "source"})};
  }
  return {K::Internal, what(), Json{{"drune_code", code_text()}}};
}

VelkError invalid_variable_name_error(std::string_view name) {
  return spec::to_velk_error(prompt_card_error::InvalidVariableName{std::string(name)});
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
  throw spec::to_velk_error(prompt_card_error::LoaderBadExtension{lowered});
}

PromptSpec prompt_to_checked_spec(const PromptSpec& prompt) { return checked_validated_spec(prompt).validated; }

AuthoredPrompt prompt_to_checked_authored(const PromptSpec& prompt) {
  // The checked prompt is what this authored form validates to, so
  // prompt_to_spec of it would validate the form again only to find the
  // same request, model and provider, and give the form back.
  return checked_validated_spec(prompt).authored;
}

}  // namespace velk::spec

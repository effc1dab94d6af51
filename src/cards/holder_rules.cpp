#include "cards/holder_rules.hpp"

#include <optional>
#include <string>

#include "spec/identity/identifier_rules.hpp"
#include "spec/identity/text_newtypes.hpp"
#include "spec/identity/version_error.hpp"
#include "spec/identity/version_rules.hpp"

namespace velk::cards {
namespace {

std::string_view holder_class_name(CardHolder holder) {
  switch (holder) {
    case CardHolder::Agent: return "AgentCard";
    case CardHolder::Data: return "DataCard";
    case CardHolder::Prompt: return "PromptCard";
    case CardHolder::Model: return "ModelCard";
  }
  return {};
}

spec::VelkError holder_field_error(std::string message, std::string_view field, std::string_view value,
                                   std::string_view source) {
  Json details = Json::object();
  details["field"] = field;
  details["value"] = value;
  details["source"] = source;
  return spec::VelkError(spec::VelkErrorKind::Validation, std::move(message), std::move(details));
}

}  // namespace

spec::VelkError metadata_entry_error(CardHolder holder, spec::MetadataRuleError reason) {
  const std::string_view reason_text = spec::metadata_rule_message(reason);
  const std::string message = "invalid " + std::string(holder_class_name(holder)) + " metadata label or annotation";
  if (holder == CardHolder::Model) {
    return spec::VelkError(spec::VelkErrorKind::ModelValidation, message + ": " + std::string(reason_text));
  }
  Json details = Json::object();
  details["reason"] = reason_text;
  return spec::VelkError(spec::VelkErrorKind::DataValidation, message, std::move(details));
}

void check_holder_metadata(CardHolder holder, const spec::LabelMap& labels, const AnnotationMap& annotations) {
  for (const auto& [key, value] : labels) {
    if (const std::optional<spec::MetadataRuleError> fault = spec::label_entry_fault(key, value)) {
      throw metadata_entry_error(holder, *fault);
    }
  }
  for (const auto& [key, value] : annotations) {
    if (const std::optional<spec::MetadataRuleError> fault = spec::annotation_entry_fault(key, value)) {
      throw metadata_entry_error(holder, *fault);
    }
  }
}

spec::VelkError card_metadata_error(std::string_view field, std::string_view value, spec::IdentifierErrorKind reason) {
  return holder_field_error("invalid card " + std::string(field) + ": " + std::string(value), field, value,
                            spec::identifier_error_text(reason));
}

std::string validate_card_version(std::string_view text) {
  try {
    return spec::parse_version_text(text);
  } catch (const spec::VersionError& error) {
    throw holder_field_error("invalid card version: " + std::string(text), "version", text, error.what());
  }
}

std::string validate_card_space(std::string_view text) {
  if (text.empty()) {
    Json details = Json::object();
    details["field"] = "space";
    throw spec::VelkError(spec::VelkErrorKind::Validation, "card space is required and cannot be empty",
                          std::move(details));
  }
  if (!spec::is_valid_identifier(text, spec::kIdentifierMinLength)) {
    throw card_metadata_error("space", text, spec::IdentifierErrorKind::InvalidToken);
  }
  return std::string(text);
}

spec::CardRef card_identity_ref(spec::CardKind kind, std::string_view space, std::string_view name,
                                std::string_view version, std::string_view uid) {
  if (!spec::is_valid_identifier(name, spec::kIdentifierMinLength)) {
    throw card_metadata_error("name", name, spec::IdentifierErrorKind::InvalidToken);
  }
  spec::CardRef ref;
  ref.kind = kind;
  ref.name = spec::CardName::parse(name);
  ref.version = spec::VersionBlock::parse(validate_card_version(version));
  ref.space = spec::SpaceName::parse(validate_card_space(space));
  if (!uid.empty()) {
    try {
      ref.uid = spec::CardUid::parse(uid);
    } catch (const spec::IdentifierError&) {
      throw card_metadata_error("uid", uid, spec::IdentifierErrorKind::InvalidUuid7);
    }
  }
  return ref;
}

}  // namespace velk::cards

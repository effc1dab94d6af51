#pragma once

// The rules every card holder built from Python shares: the checks of its
// labels and annotations, and of its identity once it becomes a reference.

#include <string>
#include <string_view>

#include "cards/member_codecs.hpp"
#include "spec/common/label_map.hpp"
#include "spec/common/metadata_rules.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/identity/card_kind.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/identity/identifier_error.hpp"

namespace velk::cards {

// The holder classes, each with its own error for a refused entry.
enum class CardHolder { Agent, Data, Prompt, Model };

// The holder's error for a refused label or annotation: VELK_DATA_400_VALIDATION
// "invalid <Holder>Card metadata label or annotation" with details
// {"reason": text} (Agent, Data, Prompt), or VELK_MODEL_400_VALIDATION
// "invalid ModelCard metadata label or annotation: <text>" without details.
spec::VelkError metadata_entry_error(CardHolder holder, spec::MetadataRuleError reason);

// Checks the labels, then the annotations, each in ascending key order;
// throws metadata_entry_error for the first entry that breaks a rule.
void check_holder_metadata(CardHolder holder, const spec::LabelMap& labels, const AnnotationMap& annotations);

// VELK_SPEC_400_VALIDATION "invalid card <field>: <value>" with details
// {"field", "value", "source": the identifier rule's text}.
spec::VelkError card_metadata_error(std::string_view field, std::string_view value, spec::IdentifierErrorKind reason);

// The text when it is an exact semantic version; otherwise throws
// VELK_SPEC_400_VALIDATION "invalid card version: <text>" with details
// {"field": "version", "value", "source": the version error's text}.
std::string validate_card_version(std::string_view text);

// The text when it is a valid space name. The empty text throws
// VELK_SPEC_400_VALIDATION "card space is required and cannot be empty"
// with details {"field": "space"}; a text breaking the identifier rule
// throws card_metadata_error for "space".
std::string validate_card_space(std::string_view text);

// A holder's identity as a reference of `kind`, checked in the order name,
// version, space, uid (an empty uid gives a reference without one); throws
// the VELK_SPEC_400_VALIDATION error of the first failing field.
spec::CardRef card_identity_ref(spec::CardKind kind, std::string_view space, std::string_view name,
                                std::string_view version, std::string_view uid);

}  // namespace velk::cards

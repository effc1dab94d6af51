#include "spec/graph/verification_bindings.hpp"

#include <algorithm>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

#include "base/json/value_equality.hpp"
#include "base/json/value_hash.hpp"
#include "spec/graph/card_key.hpp"
#include "spec/identity/card_ref_record.hpp"
#include "spec/kinds/operator_spec.hpp"

namespace velk::spec {
namespace {

std::string target_kind_name(const CardRef& ref) { return std::string(card_kind_name(ref.kind)); }

VelkError wrong_kind(VelkErrorKind kind, const std::string& field, const CardRef& target, std::string_view expected) {
  Json details = Json::object();
  details["field"] = field;
  details["target"] = card_ref_to_json_value(target);
  details["expected_kind"] = std::string(expected);
  return VelkError(kind, field + " " + target.name.text() + " has kind " + target_kind_name(target),
                   std::move(details));
}

void check_on_failure(const std::string& entry, const VerificationBinding& binding, std::vector<VelkError>& findings) {
  std::set<CardKey> operators;
  // The inline operators kept so far, by their hash: only those of equal
  // hash are compared, so a long list is checked in linear time.
  std::unordered_map<std::uint64_t, std::vector<Json>> inline_operators;
  for (std::size_t j = 0; j < binding.on_failure.size(); ++j) {
    const InlineOperatorRef& target = binding.on_failure[j];
    const std::string path = entry + ".on_failure[" + std::to_string(j) + "]";
    if (const CardRef* card = named_card(target)) {
      if (card->kind != CardKind::Operator) {
        findings.push_back(wrong_kind(VelkErrorKind::SpecInvalidBindingRefKind, path, *card, "Operator"));
      } else if (!operators.insert(card_key(*card)).second) {
        Json details = Json::object();
        details["field"] = path;
        details["operator"] = card_ref_to_json_value(*card);
        findings.emplace_back(VelkErrorKind::SpecDuplicateBindingOperator,
                              "duplicate " + entry + ".on_failure Operator " + fmt_card_ref(*card), std::move(details));
      }
    } else if (const auto* body = std::get_if<OperatorSpec>(&target.form)) {
      // In its written layout, so that two of them compare member by member.
      Json written = operator_spec_to_json_value(*body);
      std::vector<Json>& same_hash = inline_operators[json::json_value_hash(written)];
      const bool repeated = std::any_of(same_hash.begin(), same_hash.end(),
                                        [&](const Json& kept) { return json::json_values_equal(kept, written); });
      if (!repeated) {
        same_hash.push_back(std::move(written));
        continue;
      }
      Json details = Json::object();
      details["field"] = path;
      details["operator"] = std::move(written);
      findings.emplace_back(VelkErrorKind::SpecDuplicateBindingOperator,
                            "duplicate " + entry + ".on_failure inline Operator at " + path, std::move(details));
    }
  }
}

}  // namespace

std::vector<VelkError> check_binding_location(std::string_view label, std::span<const VerificationBinding> bindings) {
  std::vector<VelkError> findings;
  std::set<CardKey> verifiers;
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    const VerificationBinding& binding = bindings[i];
    const std::string entry = std::string(label) + "[" + std::to_string(i) + "]";
    if (const CardRef* verifier = named_card(binding.verifier)) {
      if (verifier->kind != CardKind::Verifier) {
        findings.push_back(
            wrong_kind(VelkErrorKind::SpecInvalidVerifierRefKind, entry + ".verifier", *verifier, "Verifier"));
      }
      if (!verifiers.insert(card_key(*verifier)).second) {
        Json details = Json::object();
        details["field"] = entry;
        details["verifier"] = card_ref_to_json_value(*verifier);
        findings.emplace_back(VelkErrorKind::SpecDuplicateVerificationBinding,
                              "duplicate " + std::string(label) + " Verifier " + fmt_card_ref(*verifier),
                              std::move(details));
      }
    }
    if (binding.runs_on) {
      if (const CardRef* trigger = named_card(*binding.runs_on); trigger && trigger->kind != CardKind::Trigger) {
        findings.push_back(
            wrong_kind(VelkErrorKind::SpecInvalidBindingRefKind, entry + ".runs_on", *trigger, "Trigger"));
      }
    }
    check_on_failure(entry, binding, findings);
  }
  return findings;
}

std::vector<BindingLocation> binding_locations(const std::vector<VerificationRefs>& listing) {
  std::vector<BindingLocation> locations;
  locations.reserve(listing.size());
  for (const VerificationRefs& entry : listing) locations.push_back({entry.path, entry.refs, entry.inline_judge});
  return locations;
}

std::vector<VelkError> check_verification_bindings(const std::vector<BindingLocation>& locations) {
  std::vector<VelkError> findings;
  for (const BindingLocation& location : locations) {
    if (location.misplaced) {
      if (!location.bindings.empty()) {
        findings.emplace_back(VelkErrorKind::RegistryInvalidCardSpec,
                              location.label +
                                  " is not a verification binding location; bind on a Service, a Service component "
                                  "occurrence, or a standalone Agent",
                              Json::object());
      }
      continue;
    }
    for (VelkError& finding : check_binding_location(location.label, location.bindings)) {
      findings.push_back(std::move(finding));
    }
  }
  return findings;
}

}  // namespace velk::spec

#include "gandrel/observe/verifier_binding.hpp"

#include <vector>

#include "base/text/debug.hpp"
#include "client/state/bundle_error.hpp"
#include "client/state/state_lookups.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/identity/card_ref_record.hpp"
#include "spec/kinds/agent_spec.hpp"
#include "spec/kinds/service_spec.hpp"

namespace velk::gandrel::observe {
namespace {

using Bindings = std::vector<spec::VerificationBinding>;

void append(std::vector<const spec::VerificationBinding*>& candidates, const Bindings& bindings) {
  for (const spec::VerificationBinding& binding : bindings) candidates.push_back(&binding);
}

std::vector<const spec::VerificationBinding*> candidate_bindings(const client::HydratedStateIndex& index,
                                                                 const spec::CardRef& subject,
                                                                 const std::string& subject_key) {
  std::vector<const spec::VerificationBinding*> candidates;
  const auto root = index.envelopes_by_key.find(index.root_key);
  if (root == index.envelopes_by_key.end()) {
    throw spec::VelkError(spec::VelkErrorKind::Internal, "validated hydrated state index root key must identify a Card",
                          Json::object());
  }
  if (const auto* service = root->second.spec.get_if<spec::ServiceSpec>()) {
    if (subject_key == index.root_key) append(candidates, service->verified_by);
    for (const spec::ServiceComponent& component : service->components) {
      const spec::CardRef* reference = std::get_if<spec::CardRef>(&component.ref.form);
      if (reference != nullptr && *reference == subject) append(candidates, component.verified_by);
    }
  }
  const cards::Card& own = client::state_card_envelope_by_key(index, subject_key);
  if (const auto* agent = own.spec.get_if<spec::AgentSpec>()) append(candidates, agent->verified_by);
  return candidates;
}

spec::VelkError unknown_verifier(const std::string& name, const spec::CardRef& subject,
                                 const std::string& subject_key) {
  Json details = Json::object();
  details["verifier"] = name;
  details["subject"] = spec::card_ref_to_json_value(subject);
  return spec::VelkError(spec::VelkErrorKind::SdkUnknownVerifier,
                         "no Verifier named " + text::debug_quoted(name) + " is bound to " + subject_key,
                         std::move(details));
}

}  // namespace

BoundVerifier find_bound_verifier(const client::HydratedStateIndex& index, const spec::CardRef& subject,
                                  const std::string& name) {
  const std::string subject_key = spec::fmt_card_ref(subject);
  for (const spec::VerificationBinding* binding : candidate_bindings(index, subject, subject_key)) {
    const spec::CardRef* verifier = std::get_if<spec::CardRef>(&binding->verifier.form);
    if (verifier == nullptr) continue;
    const cards::Card& card = client::state_card_envelope_by_key(index, spec::fmt_card_ref(*verifier));
    if (card.metadata.name.text() != name) continue;
    const auto* verifier_spec = card.spec.get_if<spec::VerifierSpec>();
    if (verifier_spec == nullptr) {
      throw client::invalid_state_bundle_error("a verified_by binding names a Card that is not a Verifier",
                                               Json{{"verifier", spec::card_ref_to_json_value(*verifier)}});
    }
    std::string verifier_uid = client::state_card_uid(*verifier);
    return BoundVerifier{verifier_spec->implementation, std::move(verifier_uid), client::state_card_uid(subject)};
  }
  throw unknown_verifier(name, subject, subject_key);
}

}  // namespace velk::gandrel::observe

#include "spec/graph/service_composition.hpp"

#include <set>
#include <string>

#include "base/failure/read_error.hpp"
#include "spec/card/card_spec.hpp"
#include "spec/card/verification_refs.hpp"
#include "spec/graph/card_key.hpp"
#include "spec/graph/graph_error.hpp"

namespace velk::spec {
namespace {

constexpr std::string_view kOwnerAlias = "$owner";

CardRef identity_of(const CardSubmission& submission) {
  std::optional<CardRef> identity = submission_card_ref(submission);
  if (!identity) throw GraphError::empty_submission_set();
  return std::move(*identity);
}

void check_components(const ServiceSpec& service, const CardRef& identity) {
  std::set<std::string> aliases;
  for (std::size_t i = 0; i < service.components.size(); ++i) {
    const ServiceComponent& component = service.components[i];
    const std::string position = "spec.components[" + std::to_string(i) + "]";
    if (component.alias == kOwnerAlias) {
      throw GraphError::invalid_submission_spec(position + ".alias " + std::string(kOwnerAlias) +
                                                " is reserved for the Service's own bindings");
    }
    if (!aliases.insert(component.alias).second) {
      throw GraphError::invalid_submission_spec(position + ".alias " + component.alias +
                                                " repeats an earlier component alias");
    }
    const CardRef* target = nullptr;
    if (const auto* card = std::get_if<CardRef>(&component.ref.form)) target = card;
    if (const auto* sibling = std::get_if<SiblingRef>(&component.ref.form)) target = &sibling->sibling;
    if (target && is_peer_only_kind(target->kind)) {
      throw GraphError::peer_only_component(component.alias, position + ".ref", identity, *target);
    }
  }
}

// The verifiers named by the proper binding locations of a spec. Only the
// lists of inline judges, which are misplaced, can fail to read; they bind
// nothing here.
void collect_bound_verifiers(const CardSpec& spec, std::set<CardKey>& bound) {
  std::vector<VerificationRefs> locations;
  try {
    locations = collect_verification_refs(spec);
  } catch (const ReadError&) {
    return;
  }
  for (const VerificationRefs& location : locations) {
    if (location.inline_judge) continue;
    for (const VerificationBinding& binding : location.refs) {
      if (const CardRef* verifier = named_card(binding.verifier)) bound.insert(card_key(*verifier));
    }
  }
}

}  // namespace

bool is_peer_only_kind(CardKind kind) noexcept {
  switch (kind) {
    case CardKind::Verifier:
    case CardKind::Audit:
    case CardKind::Trigger:
    case CardKind::Operator:
    case CardKind::Source: return true;
    default: return false;
  }
}

void check_service_composition(const std::vector<CardSubmission>& prepared, const CardRef& root) {
  std::vector<CardSpec> specs;
  specs.reserve(prepared.size());
  for (const CardSubmission& submission : prepared) {
    try {
      specs.push_back(parse_card_spec(submission.kind, submission.spec));
    } catch (const SpecDecodeError& error) {
      throw GraphError::invalid_submission_spec(error.what());
    }
  }

  for (std::size_t i = 0; i < prepared.size(); ++i) {
    if (const auto* service = specs[i].get_if<ServiceSpec>()) check_components(*service, identity_of(prepared[i]));
  }

  if (root.kind != CardKind::Service) return;
  std::set<CardKey> bound;
  for (const CardSpec& spec : specs) collect_bound_verifiers(spec, bound);
  for (const CardSubmission& submission : prepared) {
    if (submission.kind != CardKind::Verifier) continue;
    CardRef peer = identity_of(submission);
    if (!bound.contains(card_key(peer))) throw GraphError::unbound_verifier_peer(root, std::move(peer));
  }
}

}  // namespace velk::spec

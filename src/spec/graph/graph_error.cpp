#include "spec/graph/graph_error.hpp"

#include <utility>

#include "base/text/debug.hpp"

namespace velk::spec {

std::string debug_card_ref_list(const std::vector<CardRef>& refs) {
  std::vector<std::string> parts;
  parts.reserve(refs.size());
  for (const CardRef& ref : refs) parts.push_back(debug_form(ref));
  return text::debug_list(parts);
}

GraphError GraphError::dependency_cycle(std::vector<CardRef> blocked) {
  GraphError error(Kind::DependencyCycle, "dependency cycle among submissions: " + debug_card_ref_list(blocked));
  error.cards_ = std::move(blocked);
  return error;
}

GraphError GraphError::multiple_roots(std::vector<CardRef> candidates) {
  GraphError error(Kind::MultipleRoots, "multiple roots detected: " + debug_card_ref_list(candidates));
  error.cards_ = std::move(candidates);
  return error;
}

GraphError GraphError::empty_submission_set() { return GraphError(Kind::EmptySubmissionSet, "empty submission set"); }

GraphError GraphError::space_required() {
  return GraphError(Kind::SpaceRequired, "submission metadata.space is required for graph operations");
}

GraphError GraphError::duplicate_identity(std::vector<CardRef> duplicates) {
  GraphError error(Kind::DuplicateIdentity, "duplicate submission identity: " + debug_card_ref_list(duplicates));
  error.cards_ = std::move(duplicates);
  return error;
}

GraphError GraphError::peer_only_component(std::string alias, std::string field, CardRef service, CardRef component) {
  GraphError error(Kind::PeerOnlyComponent, "Service " + fmt_card_ref(service) + " component " + alias +
                                                " cannot reference peer-only card " + fmt_card_ref(component) + " at " +
                                                field);
  error.alias_ = std::move(alias);
  error.field_ = std::move(field);
  error.cards_ = {std::move(service), std::move(component)};
  return error;
}

GraphError GraphError::unbound_verifier_peer(CardRef root, CardRef peer) {
  GraphError error(Kind::UnboundVerifierPeer, "Service-root bundle " + fmt_card_ref(root) +
                                                  " contains unbound Verifier peer " + fmt_card_ref(peer));
  error.cards_ = {std::move(root), std::move(peer)};
  return error;
}

GraphError GraphError::invalid_submission_spec(std::string message) {
  GraphError error(Kind::InvalidSubmissionSpec, "invalid submission spec: " + message);
  error.message_ = std::move(message);
  return error;
}

}  // namespace velk::spec

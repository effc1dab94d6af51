#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "spec/error/catalogue_failure.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::spec {

// The failure of a graph operation. what() is its text form.
class GraphError : public CatalogueFailure {
 public:
  enum class Kind : std::uint8_t {
    DependencyCycle,
    MultipleRoots,
    EmptySubmissionSet,
    SpaceRequired,
    DuplicateIdentity,
    PeerOnlyComponent,
    UnboundVerifierPeer,
    InvalidSubmissionSpec,
  };

  static GraphError dependency_cycle(std::vector<CardRef> blocked);
  static GraphError multiple_roots(std::vector<CardRef> candidates);
  static GraphError empty_submission_set();
  static GraphError space_required();
  static GraphError duplicate_identity(std::vector<CardRef> duplicates);
  static GraphError peer_only_component(std::string alias, std::string field, CardRef service, CardRef component);
  static GraphError unbound_verifier_peer(CardRef root, CardRef peer);
  static GraphError invalid_submission_spec(std::string message);

  Kind kind() const noexcept { return kind_; }
  // DependencyCycle, MultipleRoots, DuplicateIdentity: the cards named.
  // PeerOnlyComponent: the Service, then the component. UnboundVerifierPeer:
  // the root, then the peer.
  const std::vector<CardRef>& cards() const noexcept { return cards_; }
  // PeerOnlyComponent: the alias and the field. InvalidSubmissionSpec: the
  // message, then nothing.
  const std::string& alias() const noexcept { return alias_; }
  const std::string& field() const noexcept { return field_; }
  const std::string& message() const noexcept { return message_; }

  const char* what() const noexcept override { return text_.c_str(); }
  const std::string& text() const noexcept { return text_; }

  // The platform error, its text as the message: DependencyCycle is
  // RegistryDependencyCycle with {"participants": [the cards]};
  // PeerOnlyComponent is SpecInvalidServiceComponentKind with {"service",
  // "alias", "component_ref", "field"}; UnboundVerifierPeer is
  // SpecUnboundVerifierPeer with {"root", "peer", "binding_owner_kinds":
  // ["Service", "Agent"]}; every other failure is LoaderInvalidEnvelope with
  // {"graph_error": its text}. Cards are written as card reference objects.
  VelkError to_velk_error() const override;

 private:
  GraphError(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

  Kind kind_;
  std::vector<CardRef> cards_;
  std::string alias_;
  std::string field_;
  std::string message_;
  std::string text_;
};

// "[" the debug forms of the references separated by ", " "]".
std::string debug_card_ref_list(const std::vector<CardRef>& refs);

}  // namespace velk::spec

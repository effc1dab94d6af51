#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "spec/error/velk_error.hpp"
#include "spec/identity/api_version.hpp"
#include "spec/identity/card_kind.hpp"
#include "spec/identity/text_newtypes.hpp"
#include "spec/identity/version_rules.hpp"
#include "spec/kinds/agent_spec.hpp"

namespace velk::spec {

struct CardSpec;

// The API version an envelope read without one is given (kApiVersion).
std::string_view default_api_version() noexcept;

// AgentValidation with the message and details {"detail": message}.
VelkError agent_validation_error(std::string message);

// The identity of an agent's card, checked for its envelope.
struct AgentCardIdentity {
  CardName name;
  VersionBlock version;
  SpaceName space;
  std::optional<CardUid> uid;
  friend bool operator==(const AgentCardIdentity&, const AgentCardIdentity&) = default;
};

// Checks an agent's metadata texts (empty meaning not set) in the order
// name, version, space, uid; the first failure throws AgentValidation.
// An empty uid means none.
AgentCardIdentity validate_agent_card_identity(std::string_view name, std::string_view version, std::string_view space,
                                               std::string_view uid);

// The checks of an envelope offered as an Agent card, in order: the API
// version must be exactly "velk/v1", the kind Agent. Throws AgentValidation.
void check_agent_envelope_header(std::string_view api_version, CardKind kind);

// The Agent spec of an envelope offered as an Agent card, taken out of the
// card's spec; any other kind's spec throws AgentValidation "Agent Card
// spec must be an Agent spec".
AgentSpec take_agent_spec(CardSpec&& spec);

// The space an agent takes from an envelope: its own, else "default".
std::string agent_space_or_default(const std::optional<SpaceName>& space);

// The metadata version of an Agent envelope must be a resolved exact pin;
// gives its text. An absent or partial version throws AgentValidation
// "Agent Card envelope missing resolved version pin".
std::string resolved_agent_version(const std::optional<RegisterVersion>& version);

}  // namespace velk::spec

#include "spec/card/agent_card_rules.hpp"

#include <utility>

#include "spec/card/card_spec.hpp"
#include "spec/identity/identifier_error.hpp"
#include "spec/identity/version_error.hpp"

namespace velk::spec {
namespace {

constexpr std::string_view kDefaultSpace = "default";

}  // namespace

std::string_view default_api_version() noexcept { return kApiVersion; }

VelkError agent_validation_error(std::string message) {
  Json details = {{"detail", message}};
  return VelkError(VelkErrorKind::AgentValidation, std::move(message), std::move(details));
}

AgentCardIdentity validate_agent_card_identity(std::string_view name, std::string_view version, std::string_view space,
                                               std::string_view uid) {
  AgentCardIdentity identity;
  try {
    identity.name = CardName::parse(name);
  } catch (const IdentifierError& error) {
    throw agent_validation_error("metadata.name must be a valid CardName: " + std::string(error.what()));
  }
  try {
    identity.version = VersionBlock::parse(version);
  } catch (const VersionError& error) {
    throw agent_validation_error("metadata.version must be a semantic version: " + std::string(error.what()));
  }
  if (space.empty()) throw agent_validation_error("metadata.space is required and cannot be empty");
  try {
    identity.space = SpaceName::parse(space);
  } catch (const IdentifierError& error) {
    throw agent_validation_error("metadata.space is invalid: " + std::string(error.what()));
  }
  if (!uid.empty()) {
    try {
      identity.uid = CardUid::parse(uid);
    } catch (const IdentifierError& error) {
      throw agent_validation_error("metadata.uid is invalid: " + std::string(error.what()));
    }
  }
  return identity;
}

void check_agent_envelope_header(std::string_view api_version, CardKind kind) {
  if (api_version != kApiVersion) {
    throw agent_validation_error("expected apiVersion velk/v1, got " + std::string(api_version));
  }
  if (kind != CardKind::Agent) {
    throw agent_validation_error("expected kind Agent, got " + std::string(card_kind_name(kind)));
  }
}

AgentSpec take_agent_spec(CardSpec&& spec) {
  AgentSpec* agent = spec.get_if<AgentSpec>();
  if (agent == nullptr) throw agent_validation_error("Agent Card spec must be an Agent spec");
  return std::move(*agent);
}

std::string agent_space_or_default(const std::optional<SpaceName>& space) {
  return space ? space->text() : std::string(kDefaultSpace);
}

std::string resolved_agent_version(const std::optional<RegisterVersion>& version) {
  if (!version || version->kind != RegisterVersion::Kind::Pin) {
    throw agent_validation_error("Agent Card envelope missing resolved version pin");
  }
  return version->text;
}

}  // namespace velk::spec

#include "spec/card/card_spec.hpp"

#include <string>
#include <utility>

#include "spec/card/discard_type_member.hpp"

namespace velk::spec {

CardSpec::CardSpec() noexcept(std::is_nothrow_default_constructible_v<variant>) = default;
CardSpec::CardSpec(const CardSpec& other) = default;
CardSpec::CardSpec(CardSpec&& other) noexcept(std::is_nothrow_move_constructible_v<variant>) = default;
CardSpec& CardSpec::operator=(const CardSpec& other) = default;
CardSpec& CardSpec::operator=(CardSpec&& other) noexcept(std::is_nothrow_move_assignable_v<variant>) = default;
CardSpec::~CardSpec() = default;

CardSpec deserialize_card_spec(CardKind kind, Json spec) {
  discard_type_member(spec);
  switch (kind) {
    case CardKind::Data: return read_data_spec(spec);
    case CardKind::Model: return read_model_spec(spec);
    case CardKind::Experiment: return deserialize_experiment_spec(spec);
    case CardKind::Prompt: return read_prompt_card_spec(spec);
    case CardKind::Agent: return read_agent_spec(spec);
    case CardKind::Verifier: return read_verifier_spec(spec);
    case CardKind::Service: return deserialize_service_spec(spec);
    case CardKind::Policy: return deserialize_policy_spec(spec);
    case CardKind::Mcp: return deserialize_mcp_spec(spec);
    case CardKind::Audit: return deserialize_audit_spec(spec);
    case CardKind::Artifact: return deserialize_artifact_spec(spec);
    case CardKind::Trigger: return deserialize_trigger_spec(spec);
    case CardKind::Operator: return deserialize_operator_spec(spec);
    case CardKind::Source: return deserialize_source_spec(spec);
    case CardKind::External: break;
  }
  throw ReadError(std::string(kExternalKindRefusal));
}

CardSpec parse_card_spec(CardKind kind, Json spec) {
  try {
    return deserialize_card_spec(kind, std::move(spec));
  } catch (const ReadError& error) {
    throw SpecDecodeError(std::string(card_kind_name(kind)), error.message());
  }
}

}  // namespace velk::spec

#pragma once

#include <type_traits>
#include <variant>

#include "base/json/json.hpp"
#include "spec/card/spec_decode_error.hpp"
#include "spec/identity/card_kind.hpp"
#include "spec/kinds/agent_spec.hpp"
#include "spec/kinds/experiment_spec.hpp"
#include "spec/kinds/governance_specs.hpp"
#include "spec/kinds/operator_spec.hpp"
#include "spec/kinds/service_spec.hpp"
#include "spec/kinds/source_spec.hpp"
#include "spec/kinds/trigger_spec.hpp"
#include "spec/model_data/data_spec.hpp"
#include "spec/model_data/model_spec.hpp"
#include "spec/prompt/prompt_card_spec.hpp"
#include "spec/verifier/verifier_spec.hpp"

namespace velk::spec {

// The spec of one card: one record per named card kind, in the order of
// CardKind.
struct CardSpec : std::variant<DataSpec, ModelSpec, ExperimentSpec, PromptSpec, AgentSpec, VerifierSpec, ServiceSpec,
                               PolicySpec, McpSpec, AuditSpec, ArtifactSpec, TriggerSpec, OperatorSpec, SourceSpec> {
  using variant::variant;

  // Creating, copying, moving and destroying a spec touches every kind's
  // record; these are compiled once, in card_spec.cpp, not in every user.
  CardSpec() noexcept(std::is_nothrow_default_constructible_v<variant>);
  CardSpec(const CardSpec& other);
  CardSpec(CardSpec&& other) noexcept(std::is_nothrow_move_constructible_v<variant>);
  CardSpec& operator=(const CardSpec& other);
  CardSpec& operator=(CardSpec&& other) noexcept(std::is_nothrow_move_assignable_v<variant>);
  ~CardSpec();
};

// Reads the spec of the given kind. The kind alone chooses the record; a
// member `type` of a spec object is dropped unread first. External is
// always refused. Throws ReadError with the failure's text.
CardSpec deserialize_card_spec(CardKind kind, Json spec);

// As deserialize_card_spec; a failure is a SpecDecodeError naming the kind.
CardSpec parse_card_spec(CardKind kind, Json spec);

}  // namespace velk::spec

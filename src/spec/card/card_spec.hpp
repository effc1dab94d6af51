#pragma once

#include <string>
#include <type_traits>
#include <variant>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "base/yaml/node.hpp"
#include "spec/card/boxed_spec.hpp"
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
// CardKind. Each kind's record is boxed, so a spec costs the room of its own
// kind; the members below reach the record itself.
struct CardSpec
    : std::variant<BoxedSpec<DataSpec>, BoxedSpec<ModelSpec>, BoxedSpec<ExperimentSpec>, BoxedSpec<PromptSpec>,
                   BoxedSpec<AgentSpec>, BoxedSpec<VerifierSpec>, BoxedSpec<ServiceSpec>, BoxedSpec<PolicySpec>,
                   BoxedSpec<McpSpec>, BoxedSpec<AuditSpec>, BoxedSpec<ArtifactSpec>, BoxedSpec<TriggerSpec>,
                   BoxedSpec<OperatorSpec>, BoxedSpec<SourceSpec>> {
  using variant::variant;

  // Creating, copying, moving and destroying a spec touches every kind's
  // record; these are compiled once, in card_spec.cpp, not in every user.
  CardSpec() noexcept(std::is_nothrow_default_constructible_v<variant>);
  CardSpec(const CardSpec& other);
  CardSpec(CardSpec&& other) noexcept(std::is_nothrow_move_constructible_v<variant>);
  CardSpec& operator=(const CardSpec& other);
  CardSpec& operator=(CardSpec&& other) noexcept(std::is_nothrow_move_assignable_v<variant>);
  ~CardSpec();

  // Whether the spec is of the kind whose record is `Kind`.
  template <class Kind>
  bool holds() const noexcept {
    return std::holds_alternative<BoxedSpec<Kind>>(*this);
  }
  // The record, or null when the spec is of another kind.
  template <class Kind>
  const Kind* get_if() const noexcept {
    const auto* boxed = std::get_if<BoxedSpec<Kind>>(this);
    return boxed == nullptr ? nullptr : &**boxed;
  }
  template <class Kind>
  Kind* get_if() noexcept {
    auto* boxed = std::get_if<BoxedSpec<Kind>>(this);
    return boxed == nullptr ? nullptr : &**boxed;
  }
  // The record; std::bad_variant_access when the spec is of another kind.
  template <class Kind>
  const Kind& get() const {
    return *std::get<BoxedSpec<Kind>>(*this);
  }
  template <class Kind>
  Kind& get() {
    return *std::get<BoxedSpec<Kind>>(*this);
  }
  // Calls `visitor` with the record and gives what it returns.
  template <class Visitor>
  decltype(auto) visit(Visitor&& visitor) const {
    return std::visit([&](const auto& boxed) -> decltype(auto) { return visitor(*boxed); },
                      static_cast<const variant&>(*this));
  }
  template <class Visitor>
  decltype(auto) visit(Visitor&& visitor) {
    return std::visit([&](auto& boxed) -> decltype(auto) { return visitor(*boxed); }, static_cast<variant&>(*this));
  }
};

// Reads the spec of the given kind. The kind alone chooses the record; a
// member `type` of a spec object is dropped unread first. External is
// always refused. Throws ReadError with the failure's text.
CardSpec deserialize_card_spec(CardKind kind, Json spec);
// As from the node's JSON value, which is not built: the node must be one a
// YamlValueSource reads (base/record/tree_source.hpp).
CardSpec deserialize_card_spec(CardKind kind, const yaml::Node& spec);

// As deserialize_card_spec; a failure is a SpecDecodeError naming the kind.
CardSpec parse_card_spec(CardKind kind, Json spec);
CardSpec parse_card_spec(CardKind kind, const yaml::Node& spec);

// Writes a spec as the object of its kind's record, with no tag (the card's
// kind names it); a Prompt spec in its authored form. One writer serves the
// JSON value, JSON text and YAML. A spec is read by its card's kind
// (deserialize_card_spec), never by this codec. Fails with WriteError: a
// path reference that is not UTF-8 ("path contains invalid UTF-8
// characters"), a prompt without an authored form (the prompt error's
// display text); with yaml::EmitError in YAML for another text that is not
// UTF-8.
struct CardSpecCodec {
  static void write(record::Sink& sink, const CardSpec& spec);
};

// The named entries of the spec writer: the spec as a JSON value whose
// objects keep the written order; appended to `out` as compact JSON text
// (when it fails, `out` holds a part and is the caller's to discard); as a
// YAML document.
Json card_spec_to_json_value(const CardSpec& spec);
void write_card_spec_json(const CardSpec& spec, std::string& out);
std::string write_spec_yaml(const CardSpec& spec);

}  // namespace velk::spec

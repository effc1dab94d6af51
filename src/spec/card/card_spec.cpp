#include "spec/card/card_spec.hpp"

#include <string>
#include <utility>

#include "base/record/record.hpp"
#include "base/record/yaml_value.hpp"
#include "spec/card/discard_type_member.hpp"
#include "spec/verifier/reading.hpp"

namespace velk::spec {

CardSpec::CardSpec() noexcept(std::is_nothrow_default_constructible_v<variant>) = default;
CardSpec::CardSpec(const CardSpec& other) = default;
CardSpec::CardSpec(CardSpec&& other) noexcept(std::is_nothrow_move_constructible_v<variant>) = default;
CardSpec& CardSpec::operator=(const CardSpec& other) = default;
CardSpec& CardSpec::operator=(CardSpec&& other) noexcept(std::is_nothrow_move_assignable_v<variant>) = default;
CardSpec::~CardSpec() = default;

namespace {

// Reads the spec of `kind` from a JSON value, or a YAML node read as one.
template <typename Value>
CardSpec read_spec_of_kind(CardKind kind, const Value& spec) {
  switch (kind) {
    case CardKind::Data: return record::read_from_value<DataSpec>(spec);
    case CardKind::Model: return record::read_from_value<ModelSpec>(spec);
    case CardKind::Experiment: return record::read_from_value<ExperimentSpec>(spec);
    case CardKind::Prompt: return record::read_from_value<PromptSpec, PromptCardSpecCodec>(spec);
    case CardKind::Agent: return record::read_from_value<AgentSpec>(spec);
    case CardKind::Verifier: return read_spec_value<VerifierSpec>(spec);
    case CardKind::Service: return record::read_from_value<ServiceSpec>(spec);
    case CardKind::Policy: return record::read_from_value<PolicySpec>(spec);
    case CardKind::Mcp: return record::read_from_value<McpSpec>(spec);
    case CardKind::Audit: return record::read_from_value<AuditSpec>(spec);
    case CardKind::Artifact: return record::read_from_value<ArtifactSpec>(spec);
    case CardKind::Trigger: return record::read_from_value<TriggerSpec>(spec);
    case CardKind::Operator: return record::read_from_value<OperatorSpec>(spec);
    case CardKind::Source: return record::read_from_value<SourceSpec>(spec);
    case CardKind::External: break;
  }
  throw ReadError(std::string(kExternalKindRefusal));
}

bool has_type_member(const yaml::Node& spec) {
  for (const yaml::MappingEntry& entry : spec.entries) {
    if (entry.key.text == "type") return true;
  }
  return false;
}

template <typename Value>
CardSpec parse_spec_of_kind(CardKind kind, Value&& spec) {
  try {
    return deserialize_card_spec(kind, std::forward<Value>(spec));
  } catch (const ReadError& error) {
    throw SpecDecodeError(std::string(card_kind_name(kind)), error.message());
  }
}

}  // namespace

CardSpec deserialize_card_spec(CardKind kind, Json spec) {
  discard_type_member(spec);
  return read_spec_of_kind(kind, spec);
}

// Dropping `type` moves a member, which the node cannot show: such a spec
// is read through its JSON value.
CardSpec deserialize_card_spec(CardKind kind, const yaml::Node& spec) {
  if (has_type_member(spec)) return deserialize_card_spec(kind, record::json_value_of(spec));
  return read_spec_of_kind(kind, spec);
}

void CardSpecCodec::write(record::Sink& sink, const CardSpec& spec) {
  spec.visit([&sink](const auto& held) {
    using Held = std::decay_t<decltype(held)>;
    if constexpr (std::is_same_v<Held, PromptSpec>) {
      write_prompt_spec(sink, held);
    } else {
      record::Codec<Held>::write(sink, held);
    }
  });
}

Json card_spec_to_json_value(const CardSpec& spec) { return record::write_value<CardSpec, CardSpecCodec>(spec); }

void write_card_spec_json(const CardSpec& spec, std::string& out) {
  record::TextSink sink(out, record::TextSink::Layout::Compact);
  CardSpecCodec::write(sink, spec);
}

std::string write_spec_yaml(const CardSpec& spec) { return record::write_yaml<CardSpec, CardSpecCodec>(spec); }

CardSpec parse_card_spec(CardKind kind, Json spec) { return parse_spec_of_kind(kind, std::move(spec)); }

CardSpec parse_card_spec(CardKind kind, const yaml::Node& spec) { return parse_spec_of_kind(kind, spec); }

}  // namespace velk::spec

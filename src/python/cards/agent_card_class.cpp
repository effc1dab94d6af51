#include "python/cards/agent_card_class.hpp"

#include <string>
#include <utility>
#include <vector>

#include "base/text/debug.hpp"
#include "cards/member_codecs.hpp"
#include "python/cards/agent_card_construction.hpp"
#include "python/cards/agent_card_envelope_methods.hpp"
#include "python/cards/card_ref_class.hpp"
#include "python/cards/prompt_reference_class.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/records/record_into_python.hpp"
#include "spec/common/inlineable_ref.hpp"
#include "spec/common/label_map.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::python {
namespace {

constexpr const char* kAgentCardDoc =
    "Python adapter around the canonical native [`AgentCard`].\n"
    "\n"
    "The native card remains the only owner of durable identity and spec state.\n"
    "This adapter adds typed Python projections for the prompt reference and,\n"
    "once hydrated through state, the registered Prompt Card it pins, without\n"
    "duplicating envelope conversion.";

Ref agent_card_prompt_ref(const AgentCardObject& object) {
  if (!object.prompt_reference) {
    throw spec::VelkError(spec::VelkErrorKind::DataValidation, "AgentCard prompt reference was cleared");
  }
  return object.prompt_reference;
}

Ref agent_card_prompt(const AgentCardObject& object) {
  if (!object.hydrated_prompt_card) {
    throw spec::VelkError(spec::VelkErrorKind::DataValidation,
                          "AgentCard has no hydrated Prompt Card; load it through VelkState");
  }
  return object.hydrated_prompt_card;
}

std::string agent_card_space(const AgentCardObject& object) { return object.card.space; }
std::string agent_card_name(const AgentCardObject& object) { return object.card.name; }
std::string agent_card_version(const AgentCardObject& object) { return object.card.version; }
std::string agent_card_uid(const AgentCardObject& object) { return object.card.uid; }

Ref agent_card_labels(const AgentCardObject& object) {
  return record_into_python<spec::LabelMap, spec::LabelMapCodec>(object.card.labels);
}

Ref agent_card_annotations(const AgentCardObject& object) {
  return record_into_python<cards::AnnotationMap, cards::AnnotationMapCodec>(object.card.annotations);
}

Ref agent_card_spec(const AgentCardObject& object) { return record_into_python(object.card.spec); }

// The card a card or sibling prompt names; none for an inline or path one.
std::vector<Ref> agent_card_cascade_children(const AgentCardObject& object) {
  std::vector<Ref> children;
  if (const spec::CardRef* named = spec::named_card(object.card.spec.prompt)) {
    children.push_back(card_ref_into_python(*named));
  }
  return children;
}

std::string agent_card_kind(const AgentCardObject&) { return "Agent"; }

std::string agent_card_repr(const AgentCardObject& object) {
  return "AgentCard(name=" + text::debug_quoted(object.card.name) +
         ", version=" + text::debug_quoted(object.card.version) + ", space=" + text::debug_quoted(object.card.space) +
         ")";
}

}  // namespace

AgentCardObject agent_card_holder_from_native(cards::AgentCard card) {
  AgentCardObject holder;
  holder.prompt_reference = converting_python_errors([&] { return prompt_reference_into_python(card.spec.prompt); });
  holder.card = std::move(card);
  return holder;
}

Ref agent_card_into_python(AgentCardObject holder) { return new_instance(std::move(holder)); }

template <>
const ClassSpec& class_spec<AgentCardObject>() {
  static const ClassSpec spec =
      ClassBuilder<AgentCardObject>("AgentCard", "velk.cards.agent", kAgentCardDoc)
          .constructor<
              "__new__(prompt, *, execution_route: JsonObject, space: str | None = None, name: str | None = None, "
              "version: str | None = None, uid: str | None = None, labels: dict[str, str] | None = None, "
              "annotations: dict[str, str] | None = None)",
              &make_agent_card>()
          .getter<&agent_card_prompt_ref, "velk.prompt.PromptReference">("prompt_ref",
                                                                         "Return the durable prompt reference.")
          .method<"prompt() -> velk.prompt.PromptCard", &agent_card_prompt>(
              "Return the hydrated Prompt Card this Agent pins.\n"
              "\n"
              "A local read of the holder state attached during `VelkState`\n"
              "hydration; it performs no IO or registration.\n"
              "\n"
              "# Errors\n"
              "Returns a validation error when this Agent was not hydrated through\n"
              "`VelkState`; an authored inline prompt is read through `prompt_ref`.")
          .method<"model_dump() -> JsonObject", &agent_card_model_dump>(
              "Return this Agent Card as a Python dictionary.")
          .method<"model_dump_json()", &agent_card_model_dump_json>("Return this Agent Card as a JSON envelope string.")
          .static_method<"_from_draft_json(json_string) -> velk.cards.agent.AgentCard", &agent_card_from_draft_json>(
              "Project a local, possibly unregistered Agent Card envelope.\n"
              "\n"
              "`Agent.to_card()` routes here: an Agent that was never registered has\n"
              "no UID, so this path skips the persisted-UID requirement that\n"
              "`model_validate_json` enforces. Envelope validation still runs.\n"
              "\n"
              "# Errors\n"
              "Returns a Velk error when the JSON is not a valid Agent Card envelope.")
          .static_method<"model_validate_json(json_string) -> velk.cards.agent.AgentCard",
                         &agent_card_model_validate_json>(
              "Hydrate an Agent Card from a complete JSON envelope.\n"
              "\n"
              "# Errors\n"
              "Returns `VELK_SPEC_400_VALIDATION` when the JSON is malformed, or the\n"
              "envelope validation error when it is not a valid Agent Card.")
          .getter<&agent_card_space>("space", "Return the Agent Card space.")
          .getter<&agent_card_name>("name", "Return the Agent Card name.")
          .getter<&agent_card_version>("version", "Return the Agent Card version.")
          .getter<&agent_card_uid>("uid", "Return the Agent Card UID.")
          .getter<&agent_card_labels, "dict[str, str]">("labels", "Return queryable Agent Card labels.")
          .getter<&agent_card_annotations, "dict[str, str]">("annotations", "Return free-form Agent Card annotations.")
          .getter<&agent_card_spec, "JsonObject">("spec", "Return the durable Agent spec as a Python dictionary.")
          .getter<&agent_card_cascade_children, "list[velk.cards.CardRef]">("cascade_children",
                                                                            "Return derived prompt cascade children.")
          .getter<&agent_card_kind>("kind", "Return the Agent Card kind.")
          .method<"_to_card_envelope_json()", &agent_card_model_dump_json>(
              "Return the private registry conversion used by registration.")
          .repr<&agent_card_repr>()
          .build();
  return spec;
}

void add_agent_card_class(PyObject* module) { add_class<AgentCardObject>(module); }

}  // namespace velk::python

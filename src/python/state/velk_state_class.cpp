#include "python/state/velk_state_class.hpp"

#include <optional>
#include <string>
#include <utility>

#include "client/state/state_lookups.hpp"
#include "python/cards/card_ref_class.hpp"
#include "python/state/holder_lookups.hpp"
#include "python/state/hydrated_artifact_class.hpp"
#include "python/state/state_loading.hpp"
#include "python/submodules/velk_client_class.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::python {
namespace {

using spec::CardKind;

const client::HydratedStateIndex& index_of(const VelkStateObject& object) { return *object.state.index; }

VelkStateObject state_from_path(FileSystemPath path, const VelkClientObject* client,
                                std::optional<MappingArgument> interfaces, std::optional<MappingArgument> load_kwargs,
                                std::optional<MappingArgument> trusted_artifact_hashes) {
  std::optional<client::VelkClient> native_client;
  if (client != nullptr) native_client = client->client;
  const auto mapping = [](const std::optional<MappingArgument>& argument) {
    return argument ? argument->mapping : nullptr;
  };
  return load_velk_state(path.path, std::move(native_client), mapping(interfaces), mapping(load_kwargs),
                         mapping(trusted_artifact_hashes));
}

Ref state_get(const VelkStateObject& object, std::string alias) {
  return holder_for_alias(index_of(object), object.holders, alias);
}

Ref state_card(const VelkStateObject& object, std::string alias) {
  return envelope_for_alias(index_of(object), object.holders, alias, std::nullopt);
}

Ref state_verifier(const VelkStateObject& object, std::string alias) {
  return envelope_for_alias(index_of(object), object.holders, alias, CardKind::Verifier);
}

template <CardKind Kind>
Ref state_typed_holder(const VelkStateObject& object, std::string alias) {
  return typed_holder(index_of(object), object.holders, alias, Kind);
}

Ref state_card_ref(const VelkStateObject& object, std::string alias) {
  return card_ref_into_python(client::resolve_state_card(index_of(object), alias).card_ref);
}

spec::VelkError artifact_allocation_error(const std::string& alias, const spec::CardRef& card_ref) {
  Json details = Json::object();
  details["alias"] = alias;
  details["card_ref"] = spec::card_ref_to_json_value(card_ref);
  details["stage"] = "python_allocation";
  details["reason"] = "artifact allocation failed";
  return spec::VelkError(spec::VelkErrorKind::SdkRuntimeHydrationFailed, "Python artifact allocation failed",
                         std::move(details));
}

Ref state_artifacts(const VelkStateObject& object, std::string alias) {
  const client::ResolvedCard card = client::resolve_state_card(index_of(object), alias);
  const spec::CardRef card_ref = card.card_ref;
  const std::vector<client::HydratedArtifact>& artifacts = client::state_artifacts_by_key(index_of(object), card.key);
  Ref tuple = Ref::checked(PyTuple_New(static_cast<Py_ssize_t>(artifacts.size())));
  for (std::size_t position = 0; position < artifacts.size(); ++position) {
    const client::HydratedArtifact& artifact = artifacts[position];
    Ref item;
    try {
      item = new_instance<HydratedArtifactObject>(HydratedArtifactObject{artifact.relative_path,
                                                                         artifact.local_path.string(), artifact.sha256,
                                                                         artifact.size_bytes, artifact.content_type});
    } catch (const PythonError&) {
      throw artifact_allocation_error(alias, card_ref);
    }
    // PyTuple_SetItem takes the item's reference.
    PyTuple_SetItem(tuple.get(), static_cast<Py_ssize_t>(position), item.release());
  }
  return tuple;
}

Ref state_aliases(const VelkStateObject& object) {
  const std::map<std::string, std::string>& aliases = index_of(object).alias_index;
  Ref tuple = Ref::checked(PyTuple_New(static_cast<Py_ssize_t>(aliases.size())));
  Py_ssize_t position = 0;
  for (const auto& [alias, key] : aliases) PyTuple_SetItem(tuple.get(), position++, to_python(alias).release());
  return tuple;
}

Ref state_service(const VelkStateObject& object) {
  const client::HydratedStateIndex& index = index_of(object);
  const auto found = object.holders.envelopes.find(index.root_key);
  if (found == object.holders.envelopes.end() || !found->second) {
    throw spec::VelkError(spec::VelkErrorKind::SdkInvalidStateBundle, "root envelope is missing",
                          Json{{"card_ref", spec::card_ref_to_json_value(index.root)}});
  }
  return found->second;
}

Ref state_root_ref(const VelkStateObject& object) { return card_ref_into_python(index_of(object).root); }

void state_start_telemetry(const VelkStateObject& object) {
  start_state_telemetry(object.state, *object.tracer_provider);
}

}  // namespace

template <>
const ClassSpec& class_spec<VelkStateObject>() {
  static const ClassSpec spec =
      ClassBuilder<VelkStateObject>("VelkState", "velk.state", "Python wrapper for a locally hydrated `VelkState`.")
          .static_method<
              "from_path(path, client=None, *, interfaces: Mapping[str, object] | None = None, "
              "load_kwargs: Mapping[str, velk.cards.ModelLoadArgs | velk.cards.DataLoadArgs | Mapping[str, JsonValue]] "
              "| None = None, trusted_artifact_hashes: Mapping[str, str] | None = None)",
              &state_from_path>(
              "Load a hydrated bundle offline and build every Card holder; executable models need their exact "
              "trusted artifact manifest hash.")
          .method<
              "get(alias) -> velk.data.DataCard | velk.model.ModelCard | velk.prompt.PromptCard | velk.cards.agent.AgentCard | velk.state.CardEnvelope",
              &state_get>("Return the typed holder of a Data, Model, Prompt or Agent Card, else its `CardEnvelope`.")
          .subscript<
              "alias", &state_get,
              "velk.data.DataCard | velk.model.ModelCard | velk.prompt.PromptCard | velk.cards.agent.AgentCard | "
              "velk.state.CardEnvelope">()
          .method<"card(alias) -> velk.state.CardEnvelope", &state_card>("Return the `CardEnvelope` of any Card.")
          .method<"card_ref(alias) -> velk.cards.CardRef", &state_card_ref>("Return the exact `CardRef` of a Card.")
          .method<"artifacts(alias) -> tuple[velk.state.HydratedArtifact, ...]", &state_artifacts>(
              "Return the verified local artifacts of a Card.")
          .method<"model(alias) -> velk.model.ModelCard", &state_typed_holder<CardKind::Model>>(
              "Return the `ModelCard` holder.")
          .method<"data(alias) -> velk.data.DataCard", &state_typed_holder<CardKind::Data>>(
              "Return the `DataCard` holder.")
          .method<"agent(alias) -> velk.cards.agent.AgentCard", &state_typed_holder<CardKind::Agent>>(
              "Return the `AgentCard` holder.")
          .method<"prompt(alias) -> velk.prompt.PromptCard", &state_typed_holder<CardKind::Prompt>>(
              "Return the `PromptCard` holder.")
          .method<"verifier(alias) -> velk.state.CardEnvelope", &state_verifier>(
              "Return the `CardEnvelope` of a Verifier Card.")
          .method<"start_telemetry()", &state_start_telemetry>(
              "Install the application's OpenTelemetry tracer provider once, through `velk.otel`.")
          .getter<&state_aliases, "tuple[str, ...]">("aliases", "Return every alias of the bundle in stable order.")
          .getter<&state_service, "velk.state.CardEnvelope">("service", "Return the root Service `CardEnvelope`.")
          .getter<&state_root_ref, "velk.cards.CardRef">("root_ref", "Return the exact root `CardRef`.")
          .not_subclassable()
          .build();
  return spec;
}

void add_velk_state_class(PyObject* module) { add_class<VelkStateObject>(module); }

}  // namespace velk::python

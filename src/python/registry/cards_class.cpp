#include "python/registry/cards_class.hpp"

#include <string>
#include <utility>

#include "python/cards/card_ref_class.hpp"
#include "python/convert/file_system_path.hpp"
#include "python/registry/card_envelope_class.hpp"
#include "python/registry/card_holder_registration.hpp"
#include "python/registry/card_list_page.hpp"
#include "python/registry/card_listing.hpp"
#include "python/registry/registration_result_classes.hpp"
#include "python/registry/registry_fetch.hpp"
#include "python/registry/registry_transfers.hpp"
#include "python/registry/typed_registry_classes.hpp"

namespace velk::python {
namespace {

constexpr std::string_view kCardsDoc =
    "Tenant-scoped client for registered Velk Cards.\n"
    "\n"
    "`Cards` owns the connection and authentication context used by registry\n"
    "operations; the kind-specific properties `data`, `model` and `prompt` are the\n"
    "normal way to call it:\n"
    "\n"
    "    cards = Cards()\n"
    "    ref = cards.model.resolve_latest(space=\"team\", name=\"churn\")\n"
    "    model = cards.model.get(uid=ref.uid, eager_load=True)\n"
    "\n"
    "`get` retrieves and validates the serialized Card envelope, while\n"
    "`eager_load=True` also downloads verified artifacts.";

constexpr std::string_view kCardsConnectDoc =
    "Connect a tenant-scoped Card client acting as `client` now.\n"
    "\n"
    "The client is resolved (the ambient chain when `client` is omitted) and any\n"
    "credential exchange it requires is completed before this returns; a supplied\n"
    "bearer or fresh cached token is reused without a request.\n"
    "\n"
    "Raises `VelkError` with the stable configuration, credential, or refused-exchange error.";

constexpr std::string_view kGetDoc =
    "Fetch one registered Card by exact reference as its complete envelope.\n"
    "\n"
    "Returns a `velk.state.CardEnvelope` whose `card_ref` carries the server's UID\n"
    "and whose `aliases` is empty. No artifact bytes are downloaded.\n"
    "\n"
    "Raises `VelkError` when the reference has no space, the card is absent, the reply\n"
    "names another card, or the request fails.";

constexpr std::string_view kListDoc =
    "List metadata-only summaries of registered Cards of any kind.\n"
    "\n"
    "# Arguments\n"
    "* `kind` - Only Cards of this kind, as a `CardKind` or its wire name; `None`\n"
    "  lists every kind.\n"
    "* `kwargs` - The filters of the typed views' `list`: `space`, `name`,\n"
    "  `version_range`, `status`, `filter`, `include_prerelease`, `limit`, `cursor`.\n"
    "\n"
    "# Returns\n"
    "A cursor-paginated `CardList` that contains metadata only.";

constexpr std::string_view kResolveLatestDoc =
    "Resolve the latest Active version of one named Card to an exact reference.\n"
    "\n"
    "`kind` is a `CardKind` or its wire name. Raises `VelkError` for a kind, space or\n"
    "name the rules refuse, or when no Active version exists.";

constexpr std::string_view kDeleteDoc =
    "Delete one registered Card, of any kind, by exact reference.\n"
    "\n"
    "The server marks the Card deleted and removes its stored artifacts. Raises\n"
    "`VelkError` when the reference has no space or no exact version, or when the\n"
    "server refuses the delete.";

constexpr std::string_view kRegisterDoc =
    "Register a caller-owned `DataCard`, `ModelCard`, or `PromptCard`.\n"
    "\n"
    "The card and its artifacts are saved, uploaded and registered with the card's\n"
    "`metadata.version` as the version intent; `version_bump` defaults to\n"
    "`VersionBump.Patch`. `save_args` is a `DataSaveArgs` for a `DataCard`, a\n"
    "`ModelSaveArgs` for a `ModelCard`, and absent for a `PromptCard`. On success the\n"
    "card carries the server's uid, version, space and name.\n"
    "\n"
    "Returns a `RegistrationReceipt`. Raises `VelkError` for a card or argument the rules\n"
    "refuse, a failed save, or a registration that does not complete.";

constexpr std::string_view kRegisterFromPathDoc =
    "Register a declarative Card from a local Card file or bundle directory.\n"
    "\n"
    "For file-based Cards the workspace loader validates and materializes; Python-authored\n"
    "holders go through `register`. The declared artifacts are attached and uploaded, and\n"
    "the call returns once every Card is active.\n"
    "\n"
    "Returns a `RegistrationReceipt`. Raises `VelkError` for an invalid bundle, unreadable\n"
    "artifacts, or a registration that does not complete.";

constexpr std::string_view kHydrateDoc =
    "Download a registered Card's reachable graph as a local bundle.\n"
    "\n"
    "The bundle is published atomically at `destination`, ready for `VelkState.from_path`.\n"
    "Complete hydration downloads and verifies every artifact; `metadata_only=True` writes\n"
    "Card metadata only.\n"
    "\n"
    "Returns a `HydrationSummary`. Raises `VelkError` when the graph cannot be resolved, the\n"
    "destination is invalid, an artifact cannot be downloaded or verified, or the bundle\n"
    "cannot be published.";

// None counts as an absent argument.
PyObject* present(PyObject* argument) { return argument == Py_None ? nullptr : argument; }

CardsObject make_cards(const VelkClientObject* client) { return CardsObject{make_cards_context(client)}; }

CardsObject connect_cards(const VelkClientObject* client) {
  CardsObject made = make_cards(client);
  connected_cards(made.context);
  return made;
}

// The requested reference, with the UID the envelope carries when it
// carries one.
CardEnvelopeObject cards_get(const CardsObject& self, const spec::CardRef& card_ref) {
  spec::CardRef requested = card_ref;
  cards::Card envelope = fetch_registry_card(self.context, spec::CardSelectorExact{requested});
  if (envelope.metadata.uid) requested.uid = envelope.metadata.uid;
  return CardEnvelopeObject{std::move(envelope), std::move(requested), {}};
}

CardListPage cards_list(const CardsObject& self, PyObject* kind, VarKwargs filters) {
  std::optional<spec::CardKind> listed;
  if (kind != nullptr && kind != Py_None) listed = card_kind_argument(kind);
  return list_registry_cards(self.context, listed, filters.dict.get());
}

Ref cards_resolve_latest(const CardsObject& self, PyObject* kind, const std::string& space, const std::string& name) {
  const client::Cards& cards = connected_cards(self.context);
  const spec::CardKind resolved = card_kind_argument(kind);
  return card_ref_into_python(resolve_latest_card(cards, resolved, space, name));
}

void cards_delete(const CardsObject& self, const spec::CardRef& card_ref) {
  delete_registry_card(self.context, spec::CardSelectorExact{card_ref});
}

client::RegistrationResult cards_register(const CardsObject& self, PyObject* card, PyObject* version_bump,
                                          PyObject* save_args) {
  const client::Cards& cards = connected_cards(self.context);
  return register_card_holder(cards, card, present(version_bump), present(save_args), std::nullopt);
}

client::RegistrationResult cards_register_from_path(const CardsObject& self, FileSystemPath path) {
  return register_registry_path(self.context, std::move(path.path));
}

// The reference is copied once all three arguments are converted.
client::HydrationSummary cards_hydrate(const CardsObject& self, const spec::CardRef& card_ref,
                                       FileSystemPath destination, bool metadata_only) {
  const spec::CardRef root = card_ref;
  const client::HydrationMode mode = metadata_only ? client::HydrationMode::Metadata : client::HydrationMode::Complete;
  return hydrate_registry_card(self.context, root, std::move(destination.path), mode);
}

DataCardRegistryObject cards_data(const CardsObject& self) { return DataCardRegistryObject{self.context}; }
ModelCardRegistryObject cards_model(const CardsObject& self) { return ModelCardRegistryObject{self.context}; }
PromptCardRegistryObject cards_prompt(const CardsObject& self) { return PromptCardRegistryObject{self.context}; }

}  // namespace

template <>
const ClassSpec& class_spec<CardsObject>() {
  static const ClassSpec spec =
      ClassBuilder<CardsObject>("Cards", "velk.cards", std::string(kCardsDoc))
          .constructor<"__new__(client=None)", &make_cards>()
          .static_method<"connect(client=None)", &connect_cards>(kCardsConnectDoc)
          .method<"get(card_ref)", &cards_get>(kGetDoc)
          .method<"list(*, kind: velk.cards.CardKind | str | None = None, **kwargs: str | int | None)", &cards_list>(
              kListDoc)
          .method<"resolve_latest(kind: velk.cards.CardKind | str, space, name) -> velk.cards.CardRef",
                  &cards_resolve_latest>(kResolveLatestDoc)
          .method<"delete(card_ref)", &cards_delete>(kDeleteDoc)
          .method<
              "register(card: velk.data.DataCard | velk.model.ModelCard | velk.prompt.PromptCard, "
              "version_bump: velk.cards.VersionBump | None = None, "
              "save_args: velk.cards.DataSaveArgs | velk.cards.ModelSaveArgs | None = None)",
              &cards_register>(kRegisterDoc)
          .method<"register_from_path(path)", &cards_register_from_path>(kRegisterFromPathDoc)
          .method<"hydrate(card_ref, destination, metadata_only=False)", &cards_hydrate>(kHydrateDoc)
          .getter<&cards_data>("data", "Return the typed view for `DataCard` operations.")
          .getter<&cards_model>("model", "Return the typed view for `ModelCard` operations.")
          .getter<&cards_prompt>("prompt",
                                 "Return the typed view for `PromptCard` operations.\n\nPrompt cards have no "
                                 "separate artifact hydration step.")
          .build();
  return spec;
}

void add_cards_class(PyObject* module) { add_class<CardsObject>(module); }

}  // namespace velk::python

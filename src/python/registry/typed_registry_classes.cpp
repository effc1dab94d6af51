#include "python/registry/typed_registry_classes.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/fs/fs_error.hpp"
#include "base/fs/temp_directory.hpp"
#include "cards/data_card_envelope.hpp"
#include "cards/model_card_envelope.hpp"
#include "cards/prompt_card_envelope.hpp"
#include "python/cards/card_ref_class.hpp"
#include "python/cards/data_card_class.hpp"
#include "python/cards/data_card_envelope_methods.hpp"
#include "python/cards/data_card_hydration.hpp"
#include "python/cards/model_card_persistence.hpp"
#include "python/cards/prompt_card_class.hpp"
#include "python/data/data_arguments.hpp"
#include "python/data/interface_errors.hpp"
#include "python/registry/card_holder_registration.hpp"
#include "python/registry/card_list_page.hpp"
#include "python/registry/card_listing.hpp"
#include "python/registry/registration_result_classes.hpp"
#include "python/registry/registry_card_selector.hpp"
#include "python/registry/registry_fetch.hpp"
#include "python/registry/registry_transfers.hpp"

namespace velk::python {
namespace {

using spec::CardKind;

// The keyword options of the Data and Model `get`.
constexpr std::array<std::string_view, 7> kGetKeywords = {"uid",       "space",      "name",       "version",
                                                          "interface", "eager_load", "load_kwargs"};

struct GetOptions {
  SelectorArguments selector;
  PyObject* interface = nullptr;  // borrowed from the call; null when absent
  bool eager_load = false;
  PyObject* load_kwargs = nullptr;  // borrowed from the call; null when absent
};

PyObject* present_keyword(PyObject* options, std::string_view key) {
  PyObject* value = PyDict_GetItemString(options, std::string(key).c_str());  // borrowed
  return value == Py_None ? nullptr : value;
}

std::optional<std::string> text_option(PyObject* options, std::string_view key) {
  PyObject* value = present_keyword(options, key);
  if (value == nullptr) return std::nullopt;
  return FromPython<std::string>::convert(value);
}

// Every key is looked at, in the dictionary's order, before any value.
GetOptions read_get_options(const spec::CardRef* card_ref, PyObject* options) {
  Py_ssize_t position = 0;
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  while (PyDict_Next(options, &position, &key, &value) != 0) {
    const std::string name = FromPython<std::string>::convert(key);
    bool known = false;
    for (const std::string_view keyword : kGetKeywords) known = known || keyword == name;
    if (!known) throw_type_error("get() got an unexpected keyword argument '" + name + "'");
  }
  GetOptions read;
  read.selector.card_ref = card_ref;
  read.selector.uid = text_option(options, "uid");
  read.selector.space = text_option(options, "space");
  read.selector.name = text_option(options, "name");
  read.selector.version = text_option(options, "version");
  read.interface = present_keyword(options, "interface");
  if (PyObject* eager = present_keyword(options, "eager_load")) {
    read.eager_load = is_numpy_bool(eager) ? PyObject_IsTrue(eager) == 1 : FromPython<bool>::convert(eager);
  }
  read.load_kwargs = present_keyword(options, "load_kwargs");
  return read;
}

// The workspace of an eager load, its artifacts downloaded and verified in
// its "artifacts" directory; removed again when the download fails.
fs::TempDirectory downloaded_workspace(const CardsContext& context, std::string_view prefix,
                                       const std::string& card_uid) {
  fs::TempDirectory workspace = [&] {
    try {
      return fs::TempDirectory::create(prefix);
    } catch (const fs::FsError& error) {
      throw local_io_error(error.what());
    }
  }();
  download_registry_artifacts(context, card_uid, workspace.path() / "artifacts");
  return workspace;
}

DataCardObject data_registry_get(const DataCardRegistryObject& view, const spec::CardRef* card_ref, VarKwargs options) {
  GetOptions read = read_get_options(card_ref, options.dict.get());
  spec::CardSelector selector = registry_card_selector(CardKind::Data, read.selector);
  cards::Card envelope = fetch_registry_card(view.context, std::move(selector));
  DataCardObject holder = data_card_holder_from_native(cards::data_card_from_envelope(std::move(envelope)));
  hydrate_data_card(holder, read.interface);
  if (!read.eager_load) return holder;
  if (holder.uid.empty()) throw data_validation_error("server DataCard response requires a Card UID");
  fs::TempDirectory workspace = downloaded_workspace(view.context, "velk-data-", holder.uid);
  data_card_load(holder, FileSystemPath{workspace.path() / "artifacts"}, read.load_kwargs);
  holder.artifact_workspace.emplace(workspace.release(), false);
  return holder;
}

Ref model_registry_get(const ModelCardRegistryObject& view, const spec::CardRef* card_ref, VarKwargs options) {
  GetOptions read = read_get_options(card_ref, options.dict.get());
  spec::CardSelector selector = registry_card_selector(CardKind::Model, read.selector);
  cards::Card envelope = fetch_registry_card(view.context, std::move(selector));
  ModelCardObject holder = model_card_holder_from_envelope(std::move(envelope), read.interface);
  if (read.eager_load) {
    if (holder.card.uid.empty()) {
      throw spec::VelkError(spec::VelkErrorKind::ModelValidation, "server ModelCard response requires a Card UID",
                            Json());
    }
    fs::TempDirectory workspace = downloaded_workspace(view.context, "velk-model-", holder.card.uid);
    load_model_card(holder, FileSystemPath{workspace.path() / "artifacts"}, read.load_kwargs);
    holder.artifact_workspace.emplace(workspace.release(), false);
  }
  return model_card_into_python(std::move(holder));
}

PromptCardObject prompt_registry_get(const PromptCardRegistryObject& view, const spec::CardRef* card_ref,
                                     std::optional<std::string> uid, std::optional<std::string> space,
                                     std::optional<std::string> name, std::optional<std::string> version) {
  const SelectorArguments arguments{card_ref, std::move(uid), std::move(space), std::move(name), std::move(version)};
  spec::CardSelector selector = registry_card_selector(CardKind::Prompt, arguments);
  cards::Card envelope = fetch_registry_card(view.context, std::move(selector));
  return prompt_card_holder_from_native(cards::prompt_card_from_envelope(std::move(envelope)));
}

template <CardKind Kind>
CardListPage registry_list(const CardRegistryView<Kind>& view, VarKwargs filters) {
  return list_registry_cards(view.context, Kind, filters.dict.get());
}

template <CardKind Kind>
void registry_delete(const CardRegistryView<Kind>& view, const spec::CardRef* card_ref, std::optional<std::string> uid,
                     std::optional<std::string> space, std::optional<std::string> name,
                     std::optional<std::string> version) {
  const SelectorArguments arguments{card_ref, std::move(uid), std::move(space), std::move(name), std::move(version)};
  delete_registry_card(view.context, registry_card_selector(Kind, arguments));
}

template <CardKind Kind>
client::RegistrationResult registry_register(const CardRegistryView<Kind>& view, PyObject* card, PyObject* version_bump,
                                             PyObject* save_args) {
  const client::Cards& cards = connected_cards(view.context);
  return register_card_holder(cards, card, version_bump == Py_None ? nullptr : version_bump,
                              save_args == Py_None ? nullptr : save_args, Kind);
}

client::RegistrationResult prompt_registry_register(const PromptCardRegistryObject& view, PyObject* card,
                                                    PyObject* version_bump) {
  return registry_register<CardKind::Prompt>(view, card, version_bump, nullptr);
}

template <CardKind Kind>
Ref registry_resolve_latest(const CardRegistryView<Kind>& view, const std::string& space, const std::string& name) {
  const client::Cards& cards = connected_cards(view.context);
  return card_ref_into_python(resolve_latest_card(cards, Kind, space, name));
}

constexpr std::string_view kSelectorArgumentsDoc =
    "# Arguments\n"
    "* `card_ref` - Exact `CardRef` of this kind; pass it alone.\n"
    "* `uid` - Exact server-assigned UID (a UUIDv7).\n"
    "* `space`, `name` - Card space and name; required without `uid`, asserted with it.\n"
    "* `version` - Exact version; without it a named `get` fetches the latest version.\n";

constexpr std::string_view kSelectorErrorsDoc =
    "# Errors\n"
    "Raises `TypeError` for an argument of the wrong type, and `VelkError`\n"
    "`VELK_SPEC_400_VALIDATION` naming the argument for a combination or value the\n"
    "rules refuse, a connection failure, or the registry's refusal.";

std::string get_doc(std::string_view kind) {
  return "Retrieve and validate one complete `" + std::string(kind) + "Card` envelope.\n\n" +
         std::string(kSelectorArgumentsDoc) +
         "* `interface` - Built-in or custom interface, instance or class, for the rebuilt holder.\n"
         "* `eager_load` - Download the verified artifacts and load the holder before returning.\n"
         "* `load_kwargs` - `" +
         std::string(kind) +
         "LoadArgs` or a dict, handed only to the eager load.\n\n"
         "# Returns\nThe `" +
         std::string(kind) + "Card` holder.\n\n" + std::string(kSelectorErrorsDoc);
}

std::string prompt_get_doc() {
  return "Retrieve and validate one complete `PromptCard` envelope.\n\n" + std::string(kSelectorArgumentsDoc) +
         "\n# Returns\nThe `PromptCard` holder with a fresh live `Prompt`.\n\n" + std::string(kSelectorErrorsDoc);
}

std::string list_doc(std::string_view kind) {
  return "List metadata-only `" + std::string(kind) +
         "Card` summaries.\n\n"
         "# Arguments\n"
         "* `space` - Optional space filter.\n"
         "* `name` - Optional name filter.\n"
         "* `version_range` - Optional semantic-version range.\n"
         "* `status` - Optional lifecycle status filter.\n"
         "* `filter` - Optional metadata query expression.\n"
         "* `include_prerelease` - Include pre-release versions.\n"
         "* `limit` - Maximum number of summaries in this page.\n"
         "* `cursor` - Opaque cursor returned by a previous page.\n\n"
         "# Returns\nA cursor-paginated `CardList` that contains metadata only.\n\n"
         "# Errors\nRaises `VelkError` for a filter the rules refuse, an unknown keyword, a connection\n"
         "failure, or the registry's refusal.";
}

std::string delete_doc(std::string_view kind, std::string_view what) {
  return "Delete a registered `" + std::string(kind) + "Card` and its " + std::string(what) + ".\n\n" +
         std::string(kSelectorArgumentsDoc) + "\n# Returns\nNone.\n\n" + std::string(kSelectorErrorsDoc) +
         " A named selector without `version` is refused with\n`VELK_REGISTRY_400_VERSION_REQUIRED`.";
}

std::string register_doc(std::string_view kind, std::string_view what) {
  std::string doc = "Register a `" + std::string(kind) + "Card` and " + std::string(what) +
                    ".\n\n"
                    "# Arguments\n"
                    "* `card` - The caller-owned `" +
                    std::string(kind) +
                    "Card`; it receives the server's uid, version, space and name.\n"
                    "* `version_bump` - How the server moves the version. Defaults to server-compatible "
                    "`VersionBump.Patch`.\n";
  if (kind == "Prompt") {
    doc += "Prompt cards have no artifact save arguments.\n";
  } else {
    doc += "* `save_args` - `" + std::string(kind) + "SaveArgs` for the interface's save.\n";
  }
  return doc +
         "\n# Returns\nA `RegistrationReceipt`.\n\n"
         "# Errors\nRaises `VelkError` for a card of another kind, an argument or version the rules refuse,\n"
         "a failed save, or a registration that does not complete.";
}

std::string resolve_latest_doc(std::string_view kind) {
  return "Resolve the latest `" + std::string(kind) +
         "Card` reference for a name.\n\n"
         "This returns identity only. Call `get(uid=ref.uid)` with the returned reference's UID\n"
         "for the complete Card.\n\n"
         "# Arguments\n* `space`, `name` - Card space and name.\n\n"
         "# Returns\nThe exact `CardRef` of the latest Active version.\n\n"
         "# Errors\nRaises `VelkError` for a space or name the identifier rule refuses, a connection\n"
         "failure, or the registry's refusal when no Active version exists.";
}

}  // namespace

template <>
const ClassSpec& class_spec<DataCardRegistryObject>() {
  static const std::string get = get_doc("Data");
  static const std::string list = list_doc("Data");
  static const std::string remove = delete_doc("Data", "stored artifacts");
  static const std::string latest = resolve_latest_doc("Data");
  static const std::string enroll = register_doc("Data", "upload its saved data artifacts");
  static const ClassSpec spec =
      ClassBuilder<DataCardRegistryObject>("DataCardRegistry", "velk.cards", "Typed registry view for `DataCard`s.")
          .method<"get(card_ref=None, **kwargs: object)", &data_registry_get>(get)
          .method<"list(**kwargs: str | int | None)", &registry_list<CardKind::Data>>(list)
          .method<"delete(card_ref=None, *, uid=None, space=None, name=None, version=None)",
                  &registry_delete<CardKind::Data>>(remove)
          .method<
              "register(card: velk.data.DataCard, version_bump: velk.cards.VersionBump | None = None, "
              "save_args: velk.cards.DataSaveArgs | None = None)",
              &registry_register<CardKind::Data>>(enroll)
          .method<"resolve_latest(*, space, name) -> velk.cards.CardRef", &registry_resolve_latest<CardKind::Data>>(
              latest)
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<ModelCardRegistryObject>() {
  static const std::string get = get_doc("Model");
  static const std::string list = list_doc("Model");
  static const std::string remove = delete_doc("Model", "stored artifacts");
  static const std::string latest = resolve_latest_doc("Model");
  static const std::string enroll = register_doc("Model", "upload its saved model artifacts");
  static const ClassSpec spec =
      ClassBuilder<ModelCardRegistryObject>("ModelCardRegistry", "velk.cards", "Typed registry view for `ModelCard`s.")
          .method<"get(card_ref=None, **kwargs: object) -> velk.model.ModelCard", &model_registry_get>(get)
          .method<"list(**kwargs: str | int | None)", &registry_list<CardKind::Model>>(list)
          .method<"delete(card_ref=None, *, uid=None, space=None, name=None, version=None)",
                  &registry_delete<CardKind::Model>>(remove)
          .method<
              "register(card: velk.model.ModelCard, version_bump: velk.cards.VersionBump | None = None, "
              "save_args: velk.cards.ModelSaveArgs | None = None)",
              &registry_register<CardKind::Model>>(enroll)
          .method<"resolve_latest(*, space, name) -> velk.cards.CardRef", &registry_resolve_latest<CardKind::Model>>(
              latest)
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<PromptCardRegistryObject>() {
  static const std::string get = prompt_get_doc();
  static const std::string list = list_doc("Prompt");
  static const std::string remove = delete_doc("Prompt", "stored Card envelope");
  static const std::string latest = resolve_latest_doc("Prompt");
  static const std::string enroll = register_doc("Prompt", "update its server identity");
  static const ClassSpec spec =
      ClassBuilder<PromptCardRegistryObject>("PromptCardRegistry", "velk.cards",
                                             "Typed registry view for `PromptCard`s.")
          .method<"get(card_ref=None, *, uid=None, space=None, name=None, version=None)", &prompt_registry_get>(get)
          .method<"list(**kwargs: str | int | None)", &registry_list<CardKind::Prompt>>(list)
          .method<"delete(card_ref=None, *, uid=None, space=None, name=None, version=None)",
                  &registry_delete<CardKind::Prompt>>(remove)
          .method<"register(card: velk.prompt.PromptCard, version_bump: velk.cards.VersionBump | None = None)",
                  &prompt_registry_register>(enroll)
          .method<"resolve_latest(*, space, name) -> velk.cards.CardRef", &registry_resolve_latest<CardKind::Prompt>>(
              latest)
          .build();
  return spec;
}

void add_typed_registry_classes(PyObject* module) {
  add_class<DataCardRegistryObject>(module);
  add_class<ModelCardRegistryObject>(module);
  add_class<PromptCardRegistryObject>(module);
}

}  // namespace velk::python

#include "python/cards/data_card_class.hpp"

#include <system_error>
#include <utility>

#include "python/cards/data_card_accessors.hpp"
#include "python/cards/data_card_construction.hpp"
#include "python/cards/data_card_envelope_methods.hpp"

namespace velk::python {
namespace {

constexpr const char* kDataCardDoc =
    "Local Python-facing `DataCard` holder.\n"
    "\n"
    "A `DataCard` owns local identity, holder metadata, and an optional live Python\n"
    "data interface. It can save local materialization and load either a supplied\n"
    "local path or the server-owned artifacts associated with a retrieved Card.\n"
    "It never registers itself and never creates Artifact cards.";

constexpr const char* kSaveDoc =
    "Save local data artifacts and the card JSON under `path`.\n\n"
    "This method only performs local filesystem materialization. It updates\n"
    "interface metadata and byte stats, then writes `card.json`. It does not\n"
    "create Artifact cards, upload bytes, or register anything.\n\n"
    "# Errors\nReturns a Velk error when no interface is attached, interface save\n"
    "fails, or card JSON cannot be written.";

constexpr const char* kLoadDoc =
    "Load data artifacts through the held interface.\n\n"
    "Pass `path` to load an existing local materialization. Registry clients\n"
    "materialize artifacts before calling this local-only holder operation.\n\n"
    "Eager registry loads retain a verified artifact workspace on the\n"
    "holder. This method is the explicit boundary where local bytes enter\n"
    "memory.\n\n"
    "# Arguments\n"
    "* `path` - Optional local materialization directory. Omit it only when\n"
    "  reloading a holder returned by `Cards.data.get(eager_load=True)`.\n"
    "* `load_kwargs` - Optional `DataLoadArgs` or JSON-compatible mapping\n"
    "  forwarded to the data interface.\n\n"
    "# Errors\nReturns a Velk error when no local materialization path or interface is\n"
    "supplied, or interface load fails.";

constexpr const char* kModelValidateJsonDoc =
    "Build a `DataCard` from serialized JSON and an optional interface hook.\n\n"
    "When `interface` is omitted, Velk rebuilds built-in interfaces from\n"
    "serialized spec metadata. Python subclass-backed cards must pass\n"
    "`interface=YourInterface` so Velk can call\n"
    "`YourInterface.from_metadata(...)`; initialized interface instances are\n"
    "also accepted for lower-level tests and internal callers.\n\n"
    "# Errors\nReturns a Velk error when JSON parsing or Card validation fails, or the\n"
    "serialized custom interface cannot be rebuilt without an explicit\n"
    "Python interface object.";

constexpr const char* kFromPathDoc =
    "Load a saved `DataCard` directory or a Data Card YAML or JSON file.\n\n"
    "A directory written by `save` loads the envelope from its `card.json`\n"
    "and then loads the saved data through the hydrated interface, so the\n"
    "returned holder's `data` is ready. A Card file loads the envelope and\n"
    "interface only. Python subclass-backed cards pass\n"
    "`interface=YourInterface` exactly as for `model_validate_json`.\n\n"
    "# Errors\nReturns a Velk loader error when the Card file cannot be read or\n"
    "parsed, a `DataCard` validation error when the envelope is invalid or\n"
    "the interface cannot be rebuilt, and the interface's error when loading\n"
    "saved data fails.";

}  // namespace

spec::DataSpec data_spec_from_holder_metadata(const DataCardMetadata& metadata) {
  spec::DataSpec data_spec;
  data_spec.interface = metadata.interface;
  data_spec.schema = metadata.schema;
  for (const spec::CardRef& ref : metadata.card_refs) data_spec.card_refs.push_back(spec::Ref{ref});
  data_spec.splits = metadata.splits;
  data_spec.target_columns = metadata.target_columns;
  data_spec.sql = metadata.sql;
  data_spec.stats = metadata.stats;
  return data_spec;
}

DataCardMetadata holder_metadata_from_data_spec(spec::DataSpec data_spec) {
  DataCardMetadata metadata;
  metadata.interface = std::move(data_spec.interface);
  metadata.schema = std::move(data_spec.schema);
  for (const spec::Ref& ref : data_spec.card_refs) {
    if (const spec::CardRef* card = spec::named_card(ref)) metadata.card_refs.push_back(*card);
  }
  metadata.splits = std::move(data_spec.splits);
  metadata.target_columns = std::move(data_spec.target_columns);
  metadata.sql = std::move(data_spec.sql);
  metadata.stats = std::move(data_spec.stats);
  return metadata;
}

DataCardObject data_card_holder_from_native(cards::DataCard card) {
  DataCardObject holder;
  holder.metadata = holder_metadata_from_data_spec(std::move(card.spec));
  static_cast<cards::HolderIdentity&>(holder) = std::move(card);
  return holder;
}

template <>
const ClassSpec& class_spec<DataCardObject>() {
  static const ClassSpec spec =
      ClassBuilder<DataCardObject>("DataCard", "velk.data", kDataCardDoc)
          .constructor<
              "__new__(data: object, space=None, name=None, version=None, uid=None, labels: dict[str, str] | None = None, "
              "annotations: dict[str, str] | None = None, metadata: velk.data.DataCardMetadata | None = None, "
              "splits: dict[str, velk.data.Split] | None = None, target_columns: Sequence[str] | None = None)",
              &make_data_card>()
          .property<&data_card_interface, &set_data_card_interface, "velk.data.DataInterface | None">(
              "interface", "Return the held live interface, if one is attached.")
          .getter<&data_card_data, "Any">("data",
                                          "Return live local data from the held interface.\n\n# Errors\n"
                                          "Returns a Velk error when no interface or no live source data is\nattached.")
          .property<&DataCardIdentity::space, &DataCardIdentity::set_space>("space", "Return the `DataCard` space.")
          .property<&DataCardIdentity::name, &DataCardIdentity::set_name>("name", "Return the `DataCard` name.")
          .property<&DataCardIdentity::version, &DataCardIdentity::set_version>("version",
                                                                                "Return the `DataCard` version.")
          .property<&DataCardIdentity::uid, &DataCardIdentity::set_uid>("uid", "Return the `DataCard` UID.")
          .property<&DataCardIdentity::labels, &DataCardIdentity::set_labels, "dict[str, str]">(
              "labels", "Return queryable `DataCard` labels.")
          .property<&DataCardIdentity::annotations, &DataCardIdentity::set_annotations, "dict[str, str]">(
              "annotations", "Return free-form `DataCard` annotations.")
          .property<&data_card_metadata, &set_data_card_metadata, "velk.data.DataCardMetadata">(
              "metadata", "Return `DataCard` holder metadata.")
          .getter<&data_card_schema, "velk.data.DataSchema">("schema", "Return the `DataCard` schema.")
          .getter<&data_card_stats, "velk.data.DataStats">("stats", "Return the `DataCard` byte and shape statistics.")
          .getter<&data_card_splits, "dict[str, velk.data.Split]">(
              "splits", "Return declared split strategies keyed by split label.")
          .getter<&data_card_target_columns>("target_columns", "Return declared target column names.")
          .method<"as_card_ref() -> velk.cards.CardRef", &data_card_as_card_ref>(
              "Convert this `DataCard`'s identity into a Velk `CardRef`.\n\n# Errors\n"
              "Returns a Velk validation error when identity fields fail newtype\ninvariants.")
          .method<"model_dump() -> JsonObject", &data_card_model_dump>("Return this `DataCard` as a Python dictionary.")
          .method<"model_dump_json()", &data_card_model_dump_json>(
              "Return this `DataCard` as a JSON string.\n\n# Errors\nReturns a Velk error when serialization fails.")
          .method<"_to_card_envelope_json()", &data_card_model_dump_json>(
              "Return the single card-envelope JSON conversion used by registry\nadapters.")
          .static_method<
              "model_validate_json(json_string, interface: velk.data.DataInterface | type[velk.data.DataInterface] | None = None)",
              &data_card_model_validate_json>(kModelValidateJsonDoc)
          .static_method<
              "from_path(path, interface: velk.data.DataInterface | type[velk.data.DataInterface] | None = None, "
              "load_kwargs: velk.cards.DataLoadArgs | dict[str, Any] | None = None)",
              &data_card_from_path>(kFromPathDoc)
          .method<"save(path, save_kwargs=None)", &data_card_save>(kSaveDoc)
          .method<"load(path=None, load_kwargs: velk.cards.DataLoadArgs | dict[str, Any] | None = None)",
                  &data_card_load>(kLoadDoc)
          .str<&data_card_str>()
          .build();
  return spec;
}

void add_data_card_class(PyObject* module) { add_class<DataCardObject>(module); }

}  // namespace velk::python

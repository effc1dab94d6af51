#include "python/data/data_card_metadata_class.hpp"

#include <utility>

#include "base/record/record.hpp"
#include "python/binding/module.hpp"
#include "python/convert/json_into_python.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::python {
namespace {

Ref data_card_metadata_to_dict(const DataCardMetadata& metadata) {
  return json_value_into_python(data_card_metadata_to_json_value(metadata));
}

}  // namespace

Json data_card_metadata_to_json_value(const DataCardMetadata& metadata) {
  Json object = Json::object();
  object["interface"] = record::write_value(metadata.interface);
  object["schema"] = record::write_value(metadata.schema);
  Json card_refs = Json::array();
  for (const spec::CardRef& ref : metadata.card_refs) card_refs.push_back(spec::card_ref_to_json_value(ref));
  object["card_refs"] = std::move(card_refs);
  Json splits = Json::object();
  for (const auto& [name, split] : metadata.splits) splits[name] = record::write_value(split);
  object["splits"] = std::move(splits);
  object["target_columns"] = metadata.target_columns;
  object["sql"] = metadata.sql ? record::write_value(*metadata.sql) : Json();
  object["stats"] = record::write_value(metadata.stats);
  return object;
}

template <>
const ClassSpec& class_spec<DataCardMetadata>() {
  static const ClassSpec spec =
      ClassBuilder<DataCardMetadata>(
          "DataCardMetadata", "velk.data",
          "Metadata accumulated by a local `DataCard`: its interface, schema, card references,\nsplits, target "
          "columns, SQL logic and statistics. It is not the durable registry\nrecord; the card converts it into its "
          "`DataSpec` when a spec body is needed.")
          .method<"to_dict() -> JsonObject", &data_card_metadata_to_dict>(
              "Return the metadata as a dictionary for inspection, with every member present.")
          .not_subclassable()
          .build();
  return spec;
}

Ref data_card_metadata_into_python(DataCardMetadata metadata) {
  return new_instance<DataCardMetadata>(std::move(metadata));
}

DataCardMetadata data_card_metadata_from_python(PyObject* object) {
  return SharedBorrow<DataCardMetadata>(object).value();
}

void add_data_card_metadata_class(PyObject* module) { add_class<DataCardMetadata>(module); }

}  // namespace velk::python

#include "python/cards/data_card_accessors.hpp"

#include <algorithm>
#include <utility>

#include "cards/holder_identity.hpp"
#include "python/binding/arguments.hpp"
#include "python/cards/card_ref_class.hpp"
#include "python/cards/data_card_input.hpp"
#include "python/data/data_classes.hpp"
#include "python/data/interface_dispatch.hpp"
#include "python/data/interface_metadata.hpp"
#include "python/data/schema_inference.hpp"
#include "python/data/split_class.hpp"
#include "python/errors/error_from_python.hpp"

namespace velk::python {
namespace {

spec::VelkError data_access_error(std::string message) {
  return spec::VelkError(spec::VelkErrorKind::DataValidation, std::move(message));
}

}  // namespace

Ref data_card_interface(const DataCardObject& holder) {
  return holder.interface ? holder.interface : Ref::borrow(Py_None);
}

void set_data_card_interface(DataCardObject& holder, PyObject* value) {
  LiveDataInterface live = extract_data_interface(value);
  holder.metadata.interface = live_data_interface_to_spec(live);
  std::vector<spec::FieldSpec> columns;
  if (PyObject* source = live_interface_source(live)) columns = infer_data_schema(live_interface_kind(live), source);
  holder.metadata.schema.columns = std::move(columns);
  holder.interface = data_interface_to_python(std::move(live));
}

Ref data_card_data(const DataCardObject& holder) {
  if (!holder.interface) throw data_access_error("DataCard interface is required for data access");
  LiveDataInterface live = extract_data_interface(holder.interface.get());
  if (std::holds_alternative<CustomInterface>(live)) {
    Ref data = Ref::steal(PyObject_GetAttrString(holder.interface.get(), "data"));
    if (data) return data;
    PyErr_Clear();
    throw data_access_error("custom Python DataInterface must expose a data attribute for DataCard.data");
  }
  if (PyObject* source = live_interface_source(live)) return Ref::borrow(source);
  throw data_access_error("DataCard has no live local data attached");
}

Ref data_card_metadata(const DataCardObject& holder) { return data_card_metadata_into_python(holder.metadata); }

void set_data_card_metadata(DataCardObject& holder, PyObject* value) {
  DataCardMetadata copy = extract_argument<const DataCardMetadata&>(value, "value").value();
  holder.metadata = std::move(copy);
}

Ref data_card_schema(const DataCardObject& holder) {
  return new_instance<spec::DataSchema>(spec::DataSchema(holder.metadata.schema));
}

Ref data_card_stats(const DataCardObject& holder) { return data_stats_into_python(holder.metadata.stats); }

Ref data_card_splits(const DataCardObject& holder) {
  Ref splits = Ref::checked(PyDict_New());
  for (const auto& [label, split] : holder.metadata.splits) {
    Ref value = split_into_python(split.strategy);
    if (PyDict_SetItemString(splits.get(), label.c_str(), value.get()) < 0) PythonError::throw_pending();
  }
  return splits;
}

std::vector<std::string> data_card_target_columns(const DataCardObject& holder) {
  return holder.metadata.target_columns;
}

Ref data_card_as_card_ref(const DataCardObject& holder) {
  return card_ref_into_python(cards::holder_card_ref(spec::CardKind::Data, holder));
}

}  // namespace velk::python

#pragma once

// What a Python class backed by a declared record (src/base/record) needs
// beyond the binding layer: its getters generated from the declaration and
// its `model_dump` and `model_dump_json` methods, one line each:
//
//   ClassBuilder<Shipment>("Shipment", "velk.example", "A shipment.")
//       .record_properties<&Shipment::record>({.leave_out = {"secret"}})
//       .getter<&shipment_note>("note", "The note, trimmed.")      // replaces the generated one
//       .method<"model_dump()", &model_dump<Shipment, &Shipment::record>>("Return it as a dict.")
//       .method<"model_dump_json()", &model_dump_json<Shipment, &Shipment::record>>("Return it as JSON.")
//       .build();

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/record/record.hpp"
#include "python/binding/class_builder.hpp"
#include "python/records/record_into_python.hpp"

namespace velk::python {

// The record a native value of class T holds: the value itself (kSelf), its
// data member Access, or what the function Access gives for it.
template <class T, auto Access>
const auto& record_of(const T& value) {
  if constexpr (std::is_null_pointer_v<decltype(Access)>) {
    return value;
  } else if constexpr (std::is_member_object_pointer_v<decltype(Access)>) {
    return value.*Access;
  } else {
    return Access(value);
  }
}

// One generated property: the wire field `name` of records of `spec`.
struct RecordProperty {
  const record::RecordSpec* spec;
  std::string name;
};

// The properties of the record's wire fields, in writing order: each
// member's name, the members of a flattened record, and for a flattened
// union its tag (the tag of the variant held) and the members of its
// variants (None while another variant is held); with RecordFields::own,
// the record's own members alone. A catch-all has no name and gets no
// property. A name to leave out that no field has is an internal fault
// naming the class.
std::vector<PropertyEntry> record_property_entries(const record::RecordSpec& spec, std::string_view class_name,
                                                   getter get, RecordFields fields,
                                                   const RecordPropertyOptions& options);

// The Python value of one wire field of a record, as record_into_python gives it:
// None for an absent optional, the value of a member that writers leave out
// when empty.
Ref record_property_value(const RecordProperty& property, const void* record);

template <class T, auto Access>
struct RecordProperties {
  using Record = std::remove_cvref_t<decltype(record_of<T, Access>(std::declval<const T&>()))>;
  static_assert(record::DescribedRecord<Record>, "record properties come from a declared record");

  // The getter of every generated property of the class; the closure says
  // which field it reads.
  static PyObject* get(PyObject* self, void* closure) noexcept {
    return guarded_call([&] {
      SharedBorrow<T> instance(self);
      return record_property_value(*static_cast<const RecordProperty*>(closure),
                                   &record_of<T, Access>(instance.value()));
    });
  }

  static std::vector<PropertyEntry> entries(std::string_view class_name, RecordFields fields,
                                            const RecordPropertyOptions& options) {
    return record_property_entries(describe(record::Tag<Record>{}), class_name, &get, fields, options);
  }
};

// The record as a dict, in the member order of its JSON form.
template <class T, auto Access = kSelf>
Ref model_dump(const T& value) {
  return record_into_python(record_of<T, Access>(value));
}

// The record as compact JSON text.
template <class T, auto Access = kSelf>
std::string model_dump_json(const T& value) {
  return record::write_text(record_of<T, Access>(value));
}

}  // namespace velk::python

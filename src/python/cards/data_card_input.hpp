#pragma once

// What a Data card is given as its data, and the data interface that
// carries it: the classification of the object, the interface it resolves
// to, and the refresh of the holder metadata from that interface.

#include <Python.h>

#include <optional>
#include <string_view>
#include <variant>

#include "python/binding/ref.hpp"
#include "python/data/data_card_metadata_class.hpp"
#include "python/data/data_interface_object.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::python {

struct LiveData {
  Ref object;
};

// A class deriving from `DataInterface`.
struct InterfaceClass {
  Ref type;
};

// Live data, an initialized interface's live form, an interface class, or
// a reference to an Artifact card.
using DataCardInput = std::variant<LiveData, LiveDataInterface, InterfaceClass, spec::CardRef>;

// Exactly one of the two is set.
struct ResolvedDataInterface {
  std::optional<LiveDataInterface> interface;
  std::optional<spec::CardRef> artifact;
};

// A CardRef (of kind Artifact, else DataValidation "DataCard Artifact input
// requires a CardRef with kind=Artifact" with {"field", "expected_kind",
// "actual_kind"}), an interface instance, an interface class (refused with
// data_card_input_error unless allowed), or live data.
DataCardInput classify_data_card_input(PyObject* data, bool interface_classes_allowed);

// An interface class is built by its `from_metadata` with a copy of the
// holder metadata; live data is wrapped in the interface of its detected
// kind with that kind's default options.
ResolvedDataInterface resolve_data_card_interface(DataCardInput input, const DataCardMetadata& metadata);

// Replaces the holder metadata's interface record, schema (inferred from the
// live data of a built-in kind, else empty) and SQL logic (Sql kind only).
void refresh_holder_metadata(DataCardMetadata& metadata, const LiveDataInterface& live);

// The kind name of a live form ("Pandas", ... "Custom").
std::string_view live_interface_kind(const LiveDataInterface& live);

// The live data a built-in live form holds; null for none and for Custom.
PyObject* live_interface_source(const LiveDataInterface& live);

// The class of velk.data named "<kind>Interface", or null when there is
// none.
Ref builtin_interface_class(std::string_view kind);

}  // namespace velk::python

// Record-backed classes: getters generated from the declarations, literal
// defaults, model_dump and model_dump_json, failures through the module's
// translator.
#include "shipment_probe.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "python/binding/binding.hpp"
#include "python/binding/type_registry.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/records/record_class.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::boundary_probe {

enum class Colour { Red, DeepBlue };

inline const record::Enumeration<Colour>& describe(record::Tag<Colour>) {
  static const record::Enumeration<Colour> spec("Colour", {{Colour::Red, "red"}, {Colour::DeepBlue, "deep_blue"}});
  return spec;
}

struct Box {
  double width = 0;
  float depth = 0;
  Json more;  // every member nobody claims
};

inline const record::RecordSpec& describe(record::Tag<Box>) {
  using namespace record;
  static const RecordSpec spec("Box", Unknown::Refuse,
                               {
                                   required<&Box::width>("width"),
                                   required<&Box::depth>("depth"),
                                   catch_all<&Box::more>(),
                               });
  return spec;
}

struct Origin {
  std::string city;
  std::optional<std::string> port;
};

inline const record::RecordSpec& describe(record::Tag<Origin>) {
  using namespace record;
  static const RecordSpec spec("Origin", Unknown::Refuse,
                               {required<&Origin::city>("city"), optional<&Origin::port>("port")});
  return spec;
}

struct ByRoad {
  std::string carrier;
  std::int64_t days = 0;
};

struct ByAir {
  std::string flight;
  std::optional<std::string> carrier;
};

struct Pickup {};

inline const record::RecordSpec& describe(record::Tag<ByRoad>) {
  using namespace record;
  static const RecordSpec spec("ByRoad", Unknown::Refuse,
                               {required<&ByRoad::carrier>("carrier"), required<&ByRoad::days>("days")});
  return spec;
}

inline const record::RecordSpec& describe(record::Tag<ByAir>) {
  using namespace record;
  static const RecordSpec spec("ByAir", Unknown::Refuse,
                               {required<&ByAir::flight>("flight"), optional<&ByAir::carrier>("carrier")});
  return spec;
}

using Route = std::variant<ByRoad, ByAir, Pickup>;

inline const record::UnionSpec& describe(record::Tag<Route>) {
  using namespace record;
  static const UnionSpec spec = UnionDecl<Route>::internally_tagged("Route", "mode")
                                    .struct_variant<ByRoad>("road", "Road")
                                    .struct_variant<ByAir>("air", "Air")
                                    .unit_variant<Pickup>("pickup", "Pickup");
  return spec;
}

struct Label : std::variant<std::int64_t, std::string> {
  using variant::variant;
};

inline const record::UnionSpec& describe(record::Tag<Label>) {
  using namespace record;
  static const UnionSpec spec =
      UnionDecl<Label>::untagged("Label").variant<std::int64_t>("number").variant<std::string>("text");
  return spec;
}

struct Parcel {
  std::int64_t items = 0;
};

struct Letter {
  std::string text;
};

inline const record::RecordSpec& describe(record::Tag<Parcel>) {
  using namespace record;
  static const RecordSpec spec("Parcel", Unknown::Refuse, {required<&Parcel::items>("items")});
  return spec;
}

inline const record::RecordSpec& describe(record::Tag<Letter>) {
  using namespace record;
  static const RecordSpec spec("Letter", Unknown::Refuse, {required<&Letter::text>("text")});
  return spec;
}

using Content = std::variant<Parcel, Letter>;

inline const record::UnionSpec& describe(record::Tag<Content>) {
  using namespace record;
  static const UnionSpec spec = UnionDecl<Content>::adjacently_tagged("Content", "kind", "spec", Unknown::Refuse)
                                    .variant<Parcel>("parcel")
                                    .variant<Letter>("letter");
  return spec;
}

struct Shipment {
  std::string name;
  std::int64_t count = 0;
  std::uint64_t serial = 0;
  double weight = 0;
  bool fragile = false;
  std::optional<std::string> note;
  std::optional<std::int64_t> priority;
  Colour colour = Colour::Red;
  std::vector<Box> boxes;
  std::map<std::string, std::int64_t> stock;
  Json extra;
  Label label;
  Content content;
  std::string secret;
  Origin origin;
  Route route;
};

inline const record::RecordSpec& describe(record::Tag<Shipment>) {
  using namespace record;
  static const RecordSpec spec("Shipment", Unknown::Refuse,
                               {
                                   required<&Shipment::name>("name"),
                                   required<&Shipment::count>("count"),
                                   required<&Shipment::serial>("serial"),
                                   required<&Shipment::weight>("weight"),
                                   defaulted<&Shipment::fragile>("fragile"),
                                   optional<&Shipment::note>("note"),
                                   written_as_null(optional<&Shipment::priority>("priority")),
                                   required<&Shipment::colour>("colour"),
                                   defaulted_unless_empty<&Shipment::boxes>("boxes"),
                                   defaulted<&Shipment::stock>("stock"),
                                   defaulted<&Shipment::extra>("extra"),
                                   required<&Shipment::label>("label"),
                                   required<&Shipment::content>("content"),
                                   defaulted<&Shipment::secret>("secret"),
                                   flattened<&Shipment::origin>(),
                                   flattened_union<&Shipment::route>(),
                               });
  return spec;
}

// The Python class Shipment: a native value that holds the record.
struct ShipmentHandle {
  Shipment record;
};

// A declared record bound as the Python class Tally itself.
struct Tally {
  std::string unit;
  std::int64_t total = 0;
  Json rest;
};

inline const record::RecordSpec& describe(record::Tag<Tally>) {
  using namespace record;
  static const RecordSpec spec("Tally", Unknown::Refuse,
                               {
                                   required<&Tally::unit>("unit"),
                                   required<&Tally::total>("total"),
                                   catch_all<&Tally::rest>(),
                               });
  return spec;
}

// A class whose generated getters leave out a field its record lacks.
struct Misdeclared {
  Tally record;
};

// A class that declares one getter twice.
struct Twice {
  Tally record;
};

namespace {

using python::Ref;

ShipmentHandle shipment_make(std::string name, std::int64_t count, double weight, bool fragile,
                             std::optional<std::string> note, std::string colour) {
  Shipment record;
  record.name = std::move(name);
  record.count = count;
  record.weight = weight;
  record.fragile = fragile;
  record.note = std::move(note);
  record.colour = record::read_from_value<Colour>(Json(colour));
  return ShipmentHandle{std::move(record)};
}

ShipmentHandle shipment_from_json(std::string text) { return ShipmentHandle{record::read_from_text<Shipment>(text)}; }

// The same record through its JSON value, for comparing with the direct way.
Ref shipment_via_json_value(const ShipmentHandle& shipment) {
  return python::json_value_into_python(record::write_value(shipment.record));
}

// Changes the count; a negative count is refused with a catalogue error.
std::int64_t shipment_recount(ShipmentHandle& shipment, std::int64_t count) {
  if (count < 0) {
    throw spec::VelkError(spec::VelkErrorKind::Validation, "count must not be negative", Json{{"field", "count"}});
  }
  shipment.record.count = count;
  return count;
}

// Calls back while the shipment is borrowed exclusively.
Ref shipment_while_changing(ShipmentHandle& /*shipment*/, PyObject* callback) {
  return Ref::checked(PyObject_CallNoArgs(callback));
}

// A shipment whose stored value nests `depth` arrays deep.
ShipmentHandle shipment_with_nested_extra(std::int64_t depth) {
  ShipmentHandle shipment;
  Json extra = Json::array();
  for (std::int64_t level = 1; level < depth; ++level) extra = Json::array({std::move(extra)});
  shipment.record.extra = std::move(extra);
  return shipment;
}

// Replaces the generated getter: an absent note reads as an empty text.
std::string shipment_note_or_empty(const ShipmentHandle& shipment) { return shipment.record.note.value_or(""); }

Tally tally_from_json(std::string text) { return record::read_from_text<Tally>(text); }

Ref misdeclared_class() { return Ref::borrow(reinterpret_cast<PyObject*>(python::type_object<Misdeclared>())); }

std::string twice_unit(const Twice& twice) { return twice.record.unit; }

Ref twice_class() { return Ref::borrow(reinterpret_cast<PyObject*>(python::type_object<Twice>())); }

}  // namespace

}  // namespace velk::boundary_probe

namespace velk::python {

template <>
const ClassSpec& class_spec<boundary_probe::ShipmentHandle>() {
  using boundary_probe::ShipmentHandle;
  constexpr auto kRecord = &ShipmentHandle::record;
  static const ClassSpec spec =
      ClassBuilder<ShipmentHandle>("Shipment", "velk.probe", "A shipment backed by a declared record.")
          .constructor<"__new__(name, count=1, weight=0.5, fragile=False, note=None, colour='red')",
                       &boundary_probe::shipment_make>()
          .static_method<"from_json(text)", &boundary_probe::shipment_from_json>("Reads a shipment from JSON text.")
          .static_method<"with_nested_extra(depth)", &boundary_probe::shipment_with_nested_extra>(
              "A shipment whose extra value nests that deep.")
          .record_properties<kRecord>({.leave_out = {"secret"}})
          .getter<&boundary_probe::shipment_note_or_empty>("note", "The note, empty when there is none.")
          .method<"model_dump()", &model_dump<ShipmentHandle, kRecord>>("Return the shipment as a dict.")
          .method<"model_dump_json()", &model_dump_json<ShipmentHandle, kRecord>>("Return the shipment as JSON.")
          .method<"via_json_value()", &boundary_probe::shipment_via_json_value>(
              "Return the shipment as a dict made through its JSON value.")
          .method<"recount(count=0)", &boundary_probe::shipment_recount>("Changes the count.")
          .method<"while_changing(callback)", &boundary_probe::shipment_while_changing>(
              "Calls back while the shipment is borrowed exclusively.")
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<boundary_probe::Tally>() {
  using boundary_probe::Tally;
  static const ClassSpec spec =
      ClassBuilder<Tally>("Tally", "velk.probe", "A declared record bound as it is.")
          .static_method<"from_json(text)", &boundary_probe::tally_from_json>("Reads a tally from JSON text.")
          .record_properties()
          .method<"model_dump()", &model_dump<Tally>>("Return the tally as a dict.")
          .method<"model_dump_json()", &model_dump_json<Tally>>("Return the tally as JSON.")
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<boundary_probe::Misdeclared>() {
  using boundary_probe::Misdeclared;
  static const ClassSpec spec = ClassBuilder<Misdeclared>("Misdeclared", "velk.probe", "Leaves out a field it lacks.")
                                    .record_properties<&Misdeclared::record>({.leave_out = {"unit", "weight"}})
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<boundary_probe::Twice>() {
  using boundary_probe::Twice;
  static const ClassSpec spec = ClassBuilder<Twice>("Twice", "velk.probe", "Declares a getter twice.")
                                    .record_properties<&Twice::record>()
                                    .getter<&boundary_probe::twice_unit>("unit")
                                    .getter<&boundary_probe::twice_unit>("unit")
                                    .build();
  return spec;
}

}  // namespace velk::python

namespace velk::boundary_probe {

void add_shipment_classes(PyObject* module) {
  python::add_class<ShipmentHandle>(module);
  python::add_class<Tally>(module);
  static const python::MethodEntry kFunctions[] = {
      python::function<"misdeclared_class()", &misdeclared_class>("Creates the class Misdeclared."),
      python::function<"twice_class()", &twice_class>("Creates the class Twice."),
      python::typed_signatures_entry(),
  };
  for (const python::MethodEntry& entry : kFunctions) python::add_function(module, entry);
}

}  // namespace velk::boundary_probe

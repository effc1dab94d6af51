#include "probe_classes.hpp"

namespace velk::probe {
namespace {

Holder make_holder(python::Ref value) { return Holder{std::move(value)}; }

python::Ref held(const Holder& holder) { return holder.held ? holder.held : python::Ref::borrow(Py_None); }

std::string token_name(const Token& token) { return token.name; }

python::Ref failing_attribute() {
  throw python::PythonError::with_message(PyExc_ValueError, "no value for BAD");
}

}  // namespace
}  // namespace velk::probe

namespace velk::python {

template <>
const ClassSpec& class_spec<probe::Holder>() {
  static const ClassSpec spec = ClassBuilder<probe::Holder>("Holder", "velk.probe", "Holds one object.")
                                    .constructor<"__new__(value=None)", &probe::make_holder>()
                                    .method<"get()", &probe::held>("Returns the held object.")
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<probe::Token>() {
  static const ClassSpec spec = ClassBuilder<probe::Token>("Token", "velk.probe", "A token made by make_token().")
                                    .getter<&probe::token_name>("name")
                                    .build();
  return spec;
}

template <>
const ClassSpec& class_spec<probe::Broken>() {
  static const ClassSpec spec = ClassBuilder<probe::Broken>("Broken", "velk.probe", "Cannot be created.")
                                    .class_attribute<&probe::failing_attribute>("BAD")
                                    .build();
  return spec;
}

}  // namespace velk::python

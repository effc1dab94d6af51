#include "probe_classes.hpp"

#include "probe_functions.hpp"

namespace velk::probe {
namespace {

Holder make_holder(python::Ref value) { return Holder{std::move(value)}; }

python::Ref held(const Holder& holder) { return holder.held ? holder.held : python::Ref::borrow(Py_None); }

std::string token_name(const Token& token) { return token.name; }

python::Ref failing_attribute() { throw python::PythonError::with_message(PyExc_ValueError, "no value for BAD"); }

python::Ref hooked_attribute() { return python::Ref::checked(PyObject_CallNoArgs(lazy_hook().get())); }

}  // namespace

python::Ref& lazy_hook() {
  static auto* hook = new python::Ref();  // kept for the process, like the class
  return *hook;
}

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

namespace velk::python {

template <>
const ClassSpec& class_spec<probe::Lazy>() {
  static const ClassSpec spec = ClassBuilder<probe::Lazy>("Lazy", "velk.probe", "Created by lazy_class().")
                                    .class_attribute<&probe::hooked_attribute>("HOOKED")
                                    .build();
  return spec;
}

}  // namespace velk::python

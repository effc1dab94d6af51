#include "python/binding/class_spec.hpp"

#include <utility>

#include "python/binding/python_error.hpp"
#include "python/binding/type_registry.hpp"

namespace velk::python {
namespace {

[[noreturn]] void throw_initialization_error(const ClassSpec& spec, std::string_view attribute,
                                             const PythonError& failure) {
  PythonError error = PythonError::with_message(
      PyExc_RuntimeError, "An error occurred while initializing `" + spec.name + "." + std::string(attribute) + "`");
  PyException_SetCause(error.value(), Ref::borrow(failure.value()).release());
  throw error;
}

// The tables a type object points into; they live as long as the type, which
// is the rest of the process.
struct TypeTables {
  std::string qualified_name;
  std::vector<PyMethodDef> methods;
  std::vector<PyGetSetDef> properties;
  std::vector<PyType_Slot> slots;
};

TypeTables* make_tables(const ClassSpec& spec) {
  auto* tables = new TypeTables();
  tables->qualified_name = spec.module + "." + spec.name;
  for (const MethodEntry& method : spec.methods) tables->methods.push_back(method.definition());
  tables->methods.push_back(PyMethodDef{nullptr, nullptr, 0, nullptr});
  for (const PropertyEntry& property : spec.properties) {
    // A setter without a closure of its own is handed the property's name.
    void* closure = property.closure;
    if (closure == nullptr && property.set != nullptr) closure = const_cast<char*>(property.name.c_str());
    tables->properties.push_back(PyGetSetDef{property.name.c_str(), property.get, property.set,
                                             property.doc.empty() ? nullptr : property.doc.c_str(), closure});
  }
  tables->properties.push_back(PyGetSetDef{nullptr, nullptr, nullptr, nullptr, nullptr});

  std::vector<PyType_Slot>& slots = tables->slots;
  slots.push_back({Py_tp_dealloc, reinterpret_cast<void*>(spec.dealloc)});
  slots.push_back({Py_tp_methods, tables->methods.data()});
  slots.push_back({Py_tp_getset, tables->properties.data()});
  if (!spec.doc.empty()) slots.push_back({Py_tp_doc, const_cast<char*>(spec.doc.c_str())});
  if (spec.constructor != nullptr) slots.push_back({Py_tp_new, reinterpret_cast<void*>(spec.constructor)});
  if (spec.traverse != nullptr) {
    slots.push_back({Py_tp_traverse, reinterpret_cast<void*>(spec.traverse)});
    slots.push_back({Py_tp_clear, reinterpret_cast<void*>(spec.clear)});
  }
  slots.insert(slots.end(), spec.slots.begin(), spec.slots.end());
  slots.push_back({0, nullptr});
  return tables;
}

}  // namespace

MethodEntry::MethodEntry(std::string name, PyCFunction function, int flags, std::string doc, CallableTypesOf types_of)
    : name_(std::make_shared<const std::string>(std::move(name))),
      doc_(std::make_shared<const std::string>(std::move(doc))),
      definition_{name_->c_str(), function, flags, doc_->c_str()},
      types_(types_of) {}

PyTypeObject* create_type(const ClassSpec& spec) {
  TypeTables* tables = make_tables(spec);
  unsigned int flags = Py_TPFLAGS_DEFAULT;
  if (spec.subclassable) flags |= Py_TPFLAGS_BASETYPE;
  if (spec.traverse != nullptr) flags |= Py_TPFLAGS_HAVE_GC;
  if (spec.constructor == nullptr) flags |= Py_TPFLAGS_DISALLOW_INSTANTIATION;
  PyType_Spec type_spec{tables->qualified_name.c_str(), static_cast<int>(spec.basic_size), 0, flags,
                        tables->slots.data()};
  PyObject* created = nullptr;
  if (spec.base != nullptr) {
    Ref bases = Ref::checked(PyTuple_Pack(1, reinterpret_cast<PyObject*>(spec.base())));
    created = PyType_FromSpecWithBases(&type_spec, bases.get());
  } else {
    created = PyType_FromSpec(&type_spec);
  }
  if (created == nullptr) {
    delete tables;
    PythonError::throw_pending();
  }
  Ref type = Ref::steal(created);
  for (const ClassAttribute& attribute : spec.class_attributes) {
    Ref value;
    try {
      value = attribute.make(reinterpret_cast<PyTypeObject*>(type.get()));
    } catch (const PythonError& failure) {
      throw_initialization_error(spec, attribute.name, failure);
    }
    if (PyObject_SetAttrString(type.get(), attribute.name.c_str(), value.get()) != 0) {
      try {
        PythonError::throw_pending();
      } catch (const PythonError& failure) {
        throw_initialization_error(spec, "__dict__", failure);
      }
    }
  }
  // The tables stay allocated with the type; both live until the process ends.
  auto* created_type = reinterpret_cast<PyTypeObject*>(type.release());
  register_native_class(spec, created_type);
  return created_type;
}

void add_methods_to_class(PyTypeObject* type, const std::vector<MethodEntry>& methods) {
  for (const MethodEntry& method : methods) {
    // The descriptor only reads the definition, which the entry keeps.
    PyMethodDef* definition = const_cast<PyMethodDef*>(&method.definition());
    Ref descriptor = Ref::checked(PyDescr_NewMethod(type, definition));
    if (PyObject_SetAttrString(reinterpret_cast<PyObject*>(type), definition->ml_name, descriptor.get()) != 0) {
      PythonError::throw_pending();
    }
  }
  register_added_methods(type, methods);
}

}  // namespace velk::python

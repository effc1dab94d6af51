#include "python/binding/type_registry.hpp"

#include <string_view>
#include <utility>

#include "python/binding/conversion.hpp"
#include "python/binding/entries.hpp"
#include "python/binding/python_error.hpp"

namespace velk::python {
namespace {

struct NativeClassRecord {
  const ClassSpec* spec;
  PyTypeObject* type;
};

struct AddedMethodsRecord {
  PyTypeObject* type;
  const std::vector<MethodEntry>* methods;
};

struct ModuleFunctionRecord {
  std::string module_name;
  const MethodEntry* entry;
};

struct Registry {
  std::vector<NativeClassRecord> classes;
  std::vector<AddedMethodsRecord> added_methods;
  std::vector<ModuleFunctionRecord> functions;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

std::string qualified_name(const ClassSpec& spec) { return spec.module + "." + spec.name; }

const ClassSpec* spec_of_type(PyTypeObject* type) {
  for (const NativeClassRecord& record : registry().classes) {
    if (record.type == type) return record.spec;
  }
  return nullptr;
}

Ref text_or_none(const std::string& text) { return text.empty() ? Ref::borrow(Py_None) : to_python(text); }

void set_item(PyObject* dict, std::string_view key, const Ref& value) {
  if (PyDict_SetItem(dict, to_python(key).get(), value.get()) != 0) PythonError::throw_pending();
}

Ref types_value(const CallableTypes& types) {
  Ref parameters = Ref::checked(PyDict_New());
  for (const auto& [name, type] : types.parameters) set_item(parameters.get(), name, text_or_none(type));
  return Ref::checked(PyTuple_Pack(2, parameters.get(), text_or_none(types.result).get()));
}

void add_methods(PyObject* signatures, const std::string& owner, const std::vector<MethodEntry>& methods) {
  for (const MethodEntry& method : methods) {
    if (method.types() == nullptr) continue;
    set_item(signatures, owner + "." + method.definition().ml_name, types_value(method.types()()));
  }
}

void add_class(PyObject* signatures, const ClassSpec& spec) {
  const std::string owner = qualified_name(spec);
  if (spec.constructor_types != nullptr)
    set_item(signatures, owner + ".__new__", types_value(spec.constructor_types()));
  add_methods(signatures, owner, spec.methods);
  for (const PropertyEntry& property : spec.properties) {
    if (property.type == nullptr) continue;
    set_item(signatures, owner + "." + property.name, types_value(CallableTypes{{}, property.type(property.closure)}));
  }
}

}  // namespace

void register_native_class(const ClassSpec& spec, PyTypeObject* type) { registry().classes.push_back({&spec, type}); }

void register_added_methods(PyTypeObject* type, const std::vector<MethodEntry>& methods) {
  registry().added_methods.push_back({type, &methods});
}

void register_module_function(std::string module_name, const MethodEntry& entry) {
  registry().functions.push_back({std::move(module_name), &entry});
}

std::string native_class_name(NativeClassKey key) {
  for (const NativeClassRecord& record : registry().classes) {
    if (record.spec->native_class == key) return qualified_name(*record.spec);
  }
  return {};
}

Ref typed_signatures() {
  Ref signatures = Ref::checked(PyDict_New());
  for (const NativeClassRecord& record : registry().classes) add_class(signatures.get(), *record.spec);
  for (const AddedMethodsRecord& record : registry().added_methods) {
    if (const ClassSpec* spec = spec_of_type(record.type))
      add_methods(signatures.get(), qualified_name(*spec), *record.methods);
  }
  for (const ModuleFunctionRecord& record : registry().functions) {
    if (record.entry->types() == nullptr) continue;
    set_item(signatures.get(), record.module_name + "." + record.entry->definition().ml_name,
             types_value(record.entry->types()()));
  }
  return signatures;
}

const MethodEntry& typed_signatures_entry() {
  static const MethodEntry entry =
      function<"_typed_signatures() -> dict[str, tuple[dict[str, str | None], str | None]]", &typed_signatures>(
          "The Python types of the module's callables and properties, by qualified name, for its type stubs: each\n"
          "a dict from parameter name to type and the result's type, None where the binding does not tell it.");
  return entry;
}

}  // namespace velk::python

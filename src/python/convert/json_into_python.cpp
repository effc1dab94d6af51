#include "python/convert/json_into_python.hpp"

#include <string>

#include "base/json/value_depth.hpp"
#include "python/binding/conversion.hpp"
#include "python/binding/panic.hpp"
#include "python/binding/python_error.hpp"
#include "python/convert/conversion_failures.hpp"

namespace velk::python {
namespace {

Ref convert(const Json& value, int depth);

void check_depth(int depth) {
  if (depth >= json::kMaxValueDepth) {
    throw internal_error_with_source(
        "JSON conversion failed", "JSON value nested deeper than " + std::to_string(json::kMaxValueDepth) + " levels");
  }
}

Ref list(const Json& array, int depth) {
  check_depth(depth);
  Ref list = Ref::checked(PyList_New(0));
  for (const Json& item : array) {
    Ref converted = convert(item, depth + 1);
    if (PyList_Append(list.get(), converted.get()) != 0) PythonError::throw_pending();
  }
  return list;
}

Ref dict(const Json& object, int depth) {
  check_depth(depth);
  Ref dict = Ref::checked(PyDict_New());
  for (const auto& [name, member] : object.items()) {
    Ref converted = convert(member, depth + 1);
    Ref key = to_python(std::string_view(name));
    if (PyDict_SetItem(dict.get(), key.get(), converted.get()) != 0) PythonError::throw_pending();
  }
  return dict;
}

Ref convert(const Json& value, int depth) {
  switch (value.type()) {
    case Json::value_t::null: return Ref::borrow(Py_None);
    case Json::value_t::boolean: return to_python(value.get<bool>());
    case Json::value_t::number_unsigned: return to_python(value.get<std::uint64_t>());
    case Json::value_t::number_integer: return to_python(value.get<std::int64_t>());
    case Json::value_t::number_float: return to_python(value.get<double>());
    case Json::value_t::string: return to_python(std::string_view(value.get_ref<const std::string&>()));
    case Json::value_t::array: return list(value, depth);
    case Json::value_t::object: return dict(value, depth);
    case Json::value_t::binary:
    case Json::value_t::discarded: break;
  }
  throw Panic("a JSON value of a kind that has no Python form");
}

}  // namespace

Ref json_value_into_python(const Json& value) { return convert(value, 0); }

}  // namespace velk::python

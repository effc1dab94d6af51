#include "python/convert/py_to_json.hpp"

#include "python/binding/type_name.hpp"
#include "python/convert/py_value_walk.hpp"

namespace velk::python {
namespace {

template <bool kStrKeysOnly>
struct JsonTarget {
  using Value = Json;
  using Map = Json;

  static Json null_value() { return nullptr; }
  static Json boolean(bool value) { return value; }
  static Json unsigned_integer(std::uint64_t value) { return value; }
  static Json signed_integer(std::int64_t value) { return value; }
  static Json floating(double value) { return value; }
  static Json text(std::string value) { return value; }
  // One number per byte.
  static Json bytes(std::string_view value) {
    Json array = Json::array();
    for (const char byte : value) array.push_back(static_cast<std::uint64_t>(static_cast<unsigned char>(byte)));
    return array;
  }
  static Json array(std::vector<Json> elements) {
    Json array = Json::array();
    for (Json& element : elements) array.push_back(std::move(element));
    return array;
  }
  using Key = std::string;
  static Json empty_map() { return Json::object(); }
  // A str key is its text; any other key its str(), or refused when only
  // str keys are taken.
  template <typename Walk>
  static std::string key(PyObject* key, Walk&) {
    if (PyUnicode_Check(key)) return std::string(utf8_view(key));
    if constexpr (kStrKeysOnly) throw_not_an_instance(key, "PyString");
    return python_str_of(key);
  }
  // A later key with the same text replaces the earlier value in place.
  static void add_member(Json& map, std::string key, Json value) { map[key] = std::move(value); }
  static Json map_value(Json map) { return map; }
};

}  // namespace

Json py_to_json_value(PyObject* object) { return PyValueWalk<JsonTarget<false>>().value(object); }

Json py_dict_to_json_map(PyObject* dict) { return PyValueWalk<JsonTarget<false>>().dict(dict); }

Json str_keyed_json_value(PyObject* object) { return PyValueWalk<JsonTarget<true>>().value(object); }

}  // namespace velk::python

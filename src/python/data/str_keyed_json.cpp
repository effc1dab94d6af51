#include "python/data/str_keyed_json.hpp"

#include <string>
#include <utility>
#include <vector>

#include "python/binding/type_name.hpp"
#include "python/convert/py_value_walk.hpp"

namespace velk::python {
namespace {

struct StrKeyedJsonTarget {
  using Value = Json;
  using Map = Json;

  static Json null_value() { return nullptr; }
  static Json boolean(bool value) { return value; }
  static Json unsigned_integer(std::uint64_t value) { return value; }
  static Json signed_integer(std::int64_t value) { return value; }
  static Json floating(double value) { return value; }
  static Json text(std::string value) { return value; }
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
  template <typename Walk>
  static std::string key(PyObject* key, Walk&) {
    if (!PyUnicode_Check(key)) throw_not_an_instance(key, "PyString");
    return std::string(utf8_view(key));
  }
  static void add_member(Json& map, std::string key, Json value) { map[key] = std::move(value); }
  static Json map_value(Json map) { return map; }
};

}  // namespace

Json str_keyed_json_value(PyObject* object) { return PyValueWalk<StrKeyedJsonTarget>().value(object); }

}  // namespace velk::python

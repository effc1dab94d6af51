#include "python/convert/py_to_content.hpp"

#include "python/convert/py_value_walk.hpp"

namespace velk::python {
namespace {

using record::Content;

struct ContentTarget {
  using Value = Content;
  using Map = Content::Entries;

  static Content null_value() { return Content(); }
  static Content boolean(bool value) { return Content(value); }
  static Content unsigned_integer(std::uint64_t value) { return Content(value); }
  static Content signed_integer(std::int64_t value) { return Content(value); }
  static Content floating(double value) { return Content(value); }
  static Content text(std::string value) { return Content(std::move(value)); }
  static Content bytes(std::string_view value) { return Content(Content::Bytes{std::string(value)}); }
  static Content array(std::vector<Content> elements) { return Content(std::move(elements)); }
  using Key = Content;
  static Content::Entries empty_map() { return {}; }
  template <typename Walk>
  static Content key(PyObject* key, Walk& walk) {
    return walk.value(key);
  }
  static void add_member(Content::Entries& map, Content key, Content value) {
    map.emplace_back(std::move(key), std::move(value));
  }
  static Content map_value(Content::Entries map) { return Content(std::move(map)); }
};

}  // namespace

record::Content py_to_content(PyObject* object) { return PyValueWalk<ContentTarget>().value(object); }

}  // namespace velk::python

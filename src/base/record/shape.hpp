#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace velk::record {

// What a codec writes, as far as a reader of the written values in another
// language needs to know it: the kind of value, the element of a list or a
// map, the alternatives, the texts of a name-valued enumeration. The Python
// type stubs type the properties generated from a record by it. A codec
// tells its shape with `static Shape shape()`; one that does not is Open.
struct Shape {
  enum class Kind {
    Open,     // the codec does not tell
    Null,     // null alone
    Text,     //
    Boolean,  //
    Integer,  //
    Number,   // a floating-point number
    Any,      // any JSON value
    Object,   // an object whose members hold values of any kind (a record)
    List,     // a list of `items[0]`
    Map,      // an object from text to `items[0]`
    Names,    // one of the texts `names`
    Either,   // one of `items`
  };

  Shape() = default;
  Shape(Kind shape_kind, std::vector<Shape> shape_items = {}, std::vector<std::string_view> shape_names = {})
      : kind(shape_kind), items(std::move(shape_items)), names(std::move(shape_names)) {}

  Kind kind = Kind::Open;
  std::vector<Shape> items;
  std::vector<std::string_view> names;
};

inline Shape list_shape(Shape item) { return {Shape::Kind::List, {std::move(item)}, {}}; }
inline Shape map_shape(Shape item) { return {Shape::Kind::Map, {std::move(item)}, {}}; }
inline Shape names_shape(std::vector<std::string_view> names) { return {Shape::Kind::Names, {}, std::move(names)}; }

// One of the alternatives: nested alternatives stand at one level, name sets
// are merged, a repeated alternative is kept once, and one of an open shape
// is open. One alternative alone is that alternative.
Shape either_shape(std::vector<Shape> alternatives);

// What codec As writes.
template <typename As>
Shape shape_of() {
  if constexpr (requires { As::shape(); }) {
    return As::shape();
  } else {
    return {};
  }
}

}  // namespace velk::record

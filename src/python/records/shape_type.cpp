#include "python/records/shape_type.hpp"

namespace velk::python {
namespace {

using Kind = record::Shape::Kind;

// A text as a Python literal.
std::string quoted_name(std::string_view name) {
  std::string text = "'";
  for (char c : name) {
    if (c == '\\' || c == '\'') text += '\\';
    text += c;
  }
  return text + "'";
}

std::string names_type(const record::Shape& shape) {
  std::string text = "Literal[";
  for (std::size_t i = 0; i < shape.names.size(); ++i) text += (i == 0 ? "" : ", ") + quoted_name(shape.names[i]);
  return text + "]";
}

std::string either_type(const record::Shape& shape) {
  std::string text;
  bool null = false;
  for (const record::Shape& alternative : shape.items) {
    if (alternative.kind == Kind::Null) {
      null = true;
      continue;
    }
    std::string type = python_type_of(alternative);
    if (type.empty()) return type;
    text += (text.empty() ? "" : " | ") + type;
  }
  if (null) text += text.empty() ? "None" : " | None";
  return text;
}

std::string element_type(const record::Shape& shape, std::string_view head) {
  std::string item = python_type_of(shape.items.front());
  return item.empty() ? item : std::string(head) + item + "]";
}

}  // namespace

std::string python_type_of(const record::Shape& shape) {
  switch (shape.kind) {
    case Kind::Open: return {};
    case Kind::Null: return "None";
    case Kind::Text: return "str";
    case Kind::Boolean: return "bool";
    case Kind::Integer: return "int";
    case Kind::Number: return "float";
    case Kind::Any: return "JsonValue";
    case Kind::Object: return "JsonObject";
    case Kind::List: return element_type(shape, "list[");
    case Kind::Map: return element_type(shape, "dict[str, ");
    case Kind::Names: return names_type(shape);
    case Kind::Either: return either_type(shape);
  }
  return {};
}

}  // namespace velk::python

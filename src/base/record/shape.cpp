#include "base/record/shape.hpp"

#include <algorithm>

#include "base/record/description.hpp"

namespace velk::record {
namespace {

bool same_shape(const Shape& left, const Shape& right) {
  if (left.kind != right.kind || left.names != right.names || left.items.size() != right.items.size()) return false;
  return std::equal(left.items.begin(), left.items.end(), right.items.begin(), same_shape);
}

void add_alternative(std::vector<Shape>& alternatives, Shape shape) {
  if (shape.kind == Shape::Kind::Either) {
    for (Shape& inner : shape.items) add_alternative(alternatives, std::move(inner));
    return;
  }
  if (shape.kind == Shape::Kind::Names) {
    for (Shape& known : alternatives) {
      if (known.kind != Shape::Kind::Names) continue;
      for (std::string_view name : shape.names) {
        if (std::find(known.names.begin(), known.names.end(), name) == known.names.end()) known.names.push_back(name);
      }
      return;
    }
  }
  const auto same = [&](const Shape& known) { return same_shape(known, shape); };
  if (std::none_of(alternatives.begin(), alternatives.end(), same)) alternatives.push_back(std::move(shape));
}

// What a variant's body is written as, on its own.
Shape body_shape(const VariantSpec& variant) {
  switch (variant.shape) {
    case VariantShape::Unit: return {Shape::Kind::Null};
    case VariantShape::Struct: return {Shape::Kind::Object};
    case VariantShape::Newtype: return variant.body_shape != nullptr ? variant.body_shape() : Shape{};
  }
  return {};
}

}  // namespace

Shape either_shape(std::vector<Shape> alternatives) {
  std::vector<Shape> flat;
  for (Shape& alternative : alternatives) {
    if (alternative.kind == Shape::Kind::Open) return {};
    add_alternative(flat, std::move(alternative));
  }
  if (flat.size() == 1) return std::move(flat.front());
  return {Shape::Kind::Either, std::move(flat), {}};
}

Shape union_shape(const UnionSpec& spec) {
  std::vector<Shape> alternatives;
  for (const VariantSpec& variant : spec.variants) {
    switch (spec.tagging) {
      case Tagging::Internal:
      case Tagging::Adjacent: alternatives.push_back({Shape::Kind::Object}); break;
      case Tagging::External:
        alternatives.push_back(variant.shape == VariantShape::Unit ? names_shape({variant.tag})
                                                                   : Shape{Shape::Kind::Object});
        break;
      case Tagging::Untagged: alternatives.push_back(body_shape(variant)); break;
    }
  }
  return either_shape(std::move(alternatives));
}

}  // namespace velk::record

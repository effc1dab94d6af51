#pragma once

// Typed fields of model signatures and data schemas: a name, a canonical
// Arrow type text, a shape of dimensions, nullability and free annotations.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "spec/model_data/field_name.hpp"

namespace velk::spec {

// One dimension of a shape: a fixed length, or a dynamic dimension with an
// optional name. Written {"kind": "Fixed", "value": 3} or
// {"kind": "Dynamic", "value": "batch" | null}.
struct Dim : std::variant<std::int64_t, std::optional<std::string>> {
  using variant::variant;

  static Dim fixed(std::int64_t length) { return Dim(std::in_place_index<0>, length); }
  static Dim dynamic(std::optional<std::string> name = std::nullopt) {
    return Dim(std::in_place_index<1>, std::move(name));
  }
  bool is_fixed() const { return index() == 0; }
  std::int64_t length() const { return std::get<0>(*this); }
  const std::optional<std::string>& dynamic_name() const { return std::get<1>(*this); }
};

using TextMap = std::map<std::string, std::string>;

struct FieldSpec {
  std::string name;
  std::string dtype;  // kept exactly as read
  std::vector<Dim> shape;
  bool nullable = false;
  TextMap extra;

  friend bool operator==(const FieldSpec&, const FieldSpec&) = default;
};

struct ModelSignature {
  std::vector<FieldSpec> inputs;
  std::vector<FieldSpec> outputs;

  friend bool operator==(const ModelSignature&, const ModelSignature&) = default;
};

const record::UnionSpec& describe(record::Tag<Dim>);

const record::RecordSpec& describe(record::Tag<FieldSpec>);

const record::RecordSpec& describe(record::Tag<ModelSignature>);

}  // namespace velk::spec

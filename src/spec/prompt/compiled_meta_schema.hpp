#pragma once

// A draft's meta-schema compiled once into a graph of checks, so that
// checking a schema document against it resolves no reference and parses
// nothing. Only the keywords the built-in meta-schemas use as assertions are
// known; meeting another one while compiling is a fault of this program.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include <re2/re2.h>

#include "base/value/json.hpp"
#include "base/value/key_hash.hpp"
#include "spec/prompt/meta_schema_documents.hpp"

namespace velk::spec::meta_schema {

struct Node;

using NameSet = std::unordered_set<std::string, json::NameHash, std::equal_to<>>;

// The JSON types a `type` keyword accepts, as bits.
enum TypeBit : std::uint8_t {
  kNullType = 1,
  kBooleanType = 2,
  kObjectType = 4,
  kArrayType = 8,
  kNumberType = 16,
  kStringType = 32,
  kIntegerType = 64,
};

// Each check keeps the text of its failure, the part that follows the
// failing value's own text ("is not of type ...").
struct TypeCheck {
  std::uint8_t types = 0;
  std::string failure;
};

struct EnumCheck {
  // Whole-number floats held as integers, as instances are compared.
  std::vector<Json> values;
  std::string failure;
};

struct MinimumCheck {
  Json bound;
  bool exclusive = false;
  std::string failure;
};

struct MinItemsCheck {
  std::size_t count = 0;
  std::string failure;
};

struct UniqueItemsCheck {};

struct PatternCheck {
  std::unique_ptr<const RE2> pattern;
  std::string failure;
};

struct PropertiesCheck {
  std::unordered_map<std::string, const Node*, json::NameHash, std::equal_to<>> schemas;
};

struct AdditionalPropertiesCheck {
  const Node* schema = nullptr;
  // The names the same schema's `properties` declare.
  NameSet declared;
};

struct PropertyNamesCheck {
  const Node* schema = nullptr;
};

struct ItemsCheck {
  const Node* schema = nullptr;
};

struct AllOfCheck {
  std::vector<const Node*> schemas;
};

struct AnyOfCheck {
  std::vector<const Node*> schemas;
};

// `$ref`, `$recursiveRef` and `$dynamicRef`, resolved.
struct RefCheck {
  const Node* target = nullptr;
};

// Property dependencies: when the first name is present, the others must be.
struct DependenciesCheck {
  std::vector<std::pair<std::string, std::vector<std::string>>> required;
};

using Check = std::variant<TypeCheck, EnumCheck, MinimumCheck, MinItemsCheck, UniqueItemsCheck, PatternCheck,
                           PropertiesCheck, AdditionalPropertiesCheck, PropertyNamesCheck, ItemsCheck, AllOfCheck,
                           AnyOfCheck, RefCheck, DependenciesCheck>;

// One subschema: its checks in the order its document writes them. The
// schema `true` and `{}` have none.
struct Node {
  std::vector<Check> checks;
};

class CompiledMetaSchema {
 public:
  explicit CompiledMetaSchema(SchemaDraft draft);
  CompiledMetaSchema(const CompiledMetaSchema&) = delete;
  CompiledMetaSchema& operator=(const CompiledMetaSchema&) = delete;

  // The entry document, where `$recursiveRef` and `$dynamicRef` lead.
  const Node& root() const { return nodes_.front(); }
  // Draft 4 counts only integer numbers as "integer"; later drafts also
  // count floats with no fractional part.
  bool whole_floats_are_integers() const { return whole_floats_are_integers_; }

 private:
  friend class MetaSchemaCompiler;
  bool whole_floats_are_integers_ = true;
  // Stable addresses: checks point at the nodes they apply.
  std::deque<Node> nodes_;
};

// The compiled meta-schema of a draft, built on first use and read-only.
const CompiledMetaSchema& compiled_meta_schema(SchemaDraft draft);

}  // namespace velk::spec::meta_schema

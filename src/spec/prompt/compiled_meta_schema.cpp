#include "spec/prompt/compiled_meta_schema.hpp"

#include <array>
#include <stdexcept>

#include "base/json/json_reader.hpp"
#include "base/json/json_writer.hpp"
#include "spec/prompt/schema_numbers.hpp"

namespace velk::spec::meta_schema {

namespace {

// Keywords of the built-in meta-schemas that assert nothing about a schema
// checked against them. `format` is an annotation: the drafts leave its
// assertion optional (draft 7 and earlier) or off by default (2019-09,
// 2020-12).
constexpr std::array<std::string_view, 14> kAnnotationKeywords{
    "$schema",     "$id",     "id",       "$vocabulary", "$recursiveAnchor", "$dynamicAnchor", "title",
    "description", "default", "$comment", "deprecated",  "format",           "definitions",    "$defs",
};

bool is_annotation_keyword(std::string_view keyword) {
  for (const std::string_view annotation : kAnnotationKeywords) {
    if (annotation == keyword) return true;
  }
  return false;
}

std::uint8_t type_bit(const std::string& name) {
  if (name == "null") return kNullType;
  if (name == "boolean") return kBooleanType;
  if (name == "object") return kObjectType;
  if (name == "array") return kArrayType;
  if (name == "number") return kNumberType;
  if (name == "string") return kStringType;
  if (name == "integer") return kIntegerType;
  throw std::logic_error("meta-schema names an unknown type: " + name);
}

TypeCheck type_check(const Json& value) {
  TypeCheck check;
  check.failure = " is not of type ";
  const Json names = value.is_array() ? value : Json::array({value});
  for (std::size_t i = 0; i < names.size(); ++i) {
    check.types |= type_bit(names[i].get<std::string>());
    if (i > 0) check.failure += ", ";
    json::append_json_string(check.failure, names[i].get<std::string>());
  }
  return check;
}

// The base URI of a document: its `$id` (`id` in draft 4) without a
// trailing empty fragment.
std::string document_uri(const Json& document) {
  std::string uri =
      document.contains("$id") ? document.at("$id").get<std::string>() : document.at("id").get<std::string>();
  while (uri.ends_with('#')) uri.pop_back();
  return uri;
}

}  // namespace

// Compiles the documents of one draft into the nodes of a
// CompiledMetaSchema, each subschema once (references that lead back to a
// subschema being compiled reuse its node, so the recursive meta-schemas
// become cycles).
class MetaSchemaCompiler {
 public:
  MetaSchemaCompiler(SchemaDraft draft, CompiledMetaSchema& out) : draft_(draft), out_(out) {
    for (const std::string_view text : meta_schema_texts(draft)) {
      Json document = json::parse_json_text(text);
      std::string uri = document_uri(document);
      documents_.push_back({std::move(uri), std::move(document)});
    }
  }

  void run() { compile(documents_.front(), Json::json_pointer()); }

 private:
  struct Document {
    std::string uri;
    Json value;
  };

  bool refs_replace_siblings() const {
    return draft_ == SchemaDraft::Draft4 || draft_ == SchemaDraft::Draft6 || draft_ == SchemaDraft::Draft7;
  }

  const Node* compile(const Document& document, const Json::json_pointer& at) {
    const std::string key = document.uri + "#" + at.to_string();
    if (const auto found = compiled_.find(key); found != compiled_.end()) return found->second;
    Node& node = out_.nodes_.emplace_back();
    compiled_.emplace(key, &node);
    const Json& schema = document.value.at(at);
    if (schema == true) return &node;
    if (!schema.is_object()) throw std::logic_error("meta-schema holds a subschema that is not an object: " + key);
    if (refs_replace_siblings() && schema.contains("$ref")) {
      node.checks.emplace_back(RefCheck{resolve(document, schema.at("$ref").get<std::string>())});
      return &node;
    }
    for (const auto& [keyword, value] : schema.items()) {
      if (is_annotation_keyword(keyword)) continue;
      add_check(node, document, at, schema, keyword, value);
    }
    return &node;
  }

  std::vector<const Node*> compile_list(const Document& document, const Json::json_pointer& at) {
    std::vector<const Node*> nodes;
    for (std::size_t i = 0; i < document.value.at(at).size(); ++i) nodes.push_back(compile(document, at / i));
    return nodes;
  }

  void add_check(Node& node, const Document& document, const Json::json_pointer& at, const Json& schema,
                 const std::string& keyword, const Json& value) {
    const Json::json_pointer here = at / keyword;
    if (keyword == "type") {
      node.checks.emplace_back(type_check(value));
    } else if (keyword == "enum") {
      EnumCheck check{{}, " is not one of " + json::compact_json_text(value)};
      for (const Json& allowed : value) check.values.push_back(with_whole_floats_as_integers(allowed));
      node.checks.emplace_back(std::move(check));
    } else if (keyword == "minimum") {
      // Draft 4 makes `minimum` exclusive with a boolean beside it.
      const bool exclusive = schema.value("exclusiveMinimum", Json()) == true;
      node.checks.emplace_back(minimum_check(value, exclusive));
    } else if (keyword == "exclusiveMinimum") {
      if (value.is_number()) node.checks.emplace_back(minimum_check(value, true));
    } else if (keyword == "minItems") {
      const auto count = value.get<std::size_t>();
      node.checks.emplace_back(MinItemsCheck{
          count, count == 1 ? " should be non-empty" : " should have at least " + std::to_string(count) + " items"});
    } else if (keyword == "uniqueItems") {
      if (value == true) node.checks.emplace_back(UniqueItemsCheck{});
    } else if (keyword == "pattern") {
      auto pattern = std::make_unique<const RE2>(value.get<std::string>());
      if (!pattern->ok()) throw std::logic_error("meta-schema pattern does not compile: " + value.get<std::string>());
      std::string failure = " does not match ";
      json::append_json_string(failure, value.get<std::string>());
      node.checks.emplace_back(PatternCheck{std::move(pattern), std::move(failure)});
    } else if (keyword == "properties") {
      PropertiesCheck check;
      for (const auto& [name, member] : value.items()) check.schemas.emplace(name, compile(document, here / name));
      node.checks.emplace_back(std::move(check));
    } else if (keyword == "additionalProperties") {
      AdditionalPropertiesCheck check{compile(document, here), {}};
      const Json declared = schema.value("properties", Json::object());
      for (const auto& [name, member] : declared.items()) check.declared.insert(name);
      node.checks.emplace_back(std::move(check));
    } else if (keyword == "propertyNames") {
      node.checks.emplace_back(PropertyNamesCheck{compile(document, here)});
    } else if (keyword == "items") {
      if (value.is_array()) throw std::logic_error("meta-schema uses the list form of `items`");
      node.checks.emplace_back(ItemsCheck{compile(document, here)});
    } else if (keyword == "allOf") {
      node.checks.emplace_back(AllOfCheck{compile_list(document, here)});
    } else if (keyword == "anyOf") {
      node.checks.emplace_back(AnyOfCheck{compile_list(document, here)});
    } else if (keyword == "$ref") {
      node.checks.emplace_back(RefCheck{resolve(document, value.get<std::string>())});
    } else if (keyword == "$recursiveRef" || keyword == "$dynamicRef") {
      // Every document of a built-in meta-schema carries the recursive or
      // dynamic anchor, and checking always starts at the entry document,
      // which carries it too: the outermost anchored schema in scope, where
      // both keywords lead, is therefore always the entry document.
      if (value != (keyword == "$recursiveRef" ? "#" : "#meta")) {
        throw std::logic_error("meta-schema holds an unexpected " + keyword + ": " + value.get<std::string>());
      }
      node.checks.emplace_back(RefCheck{compile(documents_.front(), Json::json_pointer())});
    } else if (keyword == "dependencies") {
      DependenciesCheck check;
      for (const auto& [name, names] : value.items()) {
        if (!names.is_array()) throw std::logic_error("meta-schema uses a schema dependency");
        check.required.emplace_back(name, names.get<std::vector<std::string>>());
      }
      node.checks.emplace_back(std::move(check));
    } else {
      throw std::logic_error("meta-schema keyword is not supported: " + keyword);
    }
  }

  static MinimumCheck minimum_check(const Json& bound, bool exclusive) {
    const std::string failure =
        (exclusive ? " is less than or equal to the minimum of " : " is less than the minimum of ") +
        json::compact_json_text(bound);
    return {bound, exclusive, failure};
  }

  // A reference: a document (the same one when the reference starts with
  // "#", otherwise found by its URI resolved against the referring
  // document's) and a JSON pointer into it.
  const Node* resolve(const Document& from, const std::string& ref) {
    const std::size_t hash = ref.find('#');
    const std::string path = ref.substr(0, hash);
    const std::string fragment = hash == std::string::npos ? std::string() : ref.substr(hash + 1);
    const Document* target = &from;
    if (!path.empty()) {
      const std::string uri =
          path.find("://") != std::string::npos ? path : from.uri.substr(0, from.uri.rfind('/') + 1) + path;
      target = nullptr;
      for (const Document& document : documents_) {
        if (document.uri == uri) target = &document;
      }
      if (target == nullptr) throw std::logic_error("meta-schema refers to an unknown document: " + uri);
    }
    return compile(*target, Json::json_pointer(fragment));
  }

  SchemaDraft draft_;
  CompiledMetaSchema& out_;
  // Declared as a deque: compiling never moves a document.
  std::deque<Document> documents_;
  std::unordered_map<std::string, const Node*> compiled_;
};

CompiledMetaSchema::CompiledMetaSchema(SchemaDraft draft) : whole_floats_are_integers_(draft != SchemaDraft::Draft4) {
  MetaSchemaCompiler(draft, *this).run();
}

const CompiledMetaSchema& compiled_meta_schema(SchemaDraft draft) {
  switch (draft) {
    case SchemaDraft::Draft4: {
      static const CompiledMetaSchema compiled(SchemaDraft::Draft4);
      return compiled;
    }
    case SchemaDraft::Draft6: {
      static const CompiledMetaSchema compiled(SchemaDraft::Draft6);
      return compiled;
    }
    case SchemaDraft::Draft7: {
      static const CompiledMetaSchema compiled(SchemaDraft::Draft7);
      return compiled;
    }
    case SchemaDraft::Draft201909: {
      static const CompiledMetaSchema compiled(SchemaDraft::Draft201909);
      return compiled;
    }
    case SchemaDraft::Draft202012: break;
  }
  static const CompiledMetaSchema compiled(SchemaDraft::Draft202012);
  return compiled;
}

}  // namespace velk::spec::meta_schema

#include "spec/prompt/meta_schema_check.hpp"

#include <charconv>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "base/json/json_writer.hpp"
#include "base/json/value_depth.hpp"
#include "base/json/value_equality.hpp"
#include "base/json/value_hash.hpp"
#include "spec/prompt/compiled_meta_schema.hpp"
#include "spec/prompt/schema_numbers.hpp"

namespace velk::spec {

namespace {

using namespace meta_schema;

// A step into the checked document: a member name or an array index.
using MetaStep = std::variant<const std::string*, std::size_t>;
// What failed: a value of the document, one of its member names, or
// nothing the message quotes.
using MetaSubject = std::variant<std::monostate, const Json*, const std::string*>;

struct MetaFailure {
  std::vector<MetaStep> at;
  MetaSubject subject;
  // What follows the subject's text in the message.
  std::string reason;
};

constexpr std::string_view kNoneOfTheSchemas = " is not valid under any of the given schemas";
constexpr std::string_view kNonUniqueElements = " has non-unique elements";

bool has_duplicate_elements(const Json& array) {
  // Hashed on values whose whole floats are integers, so equal numbers
  // meet whatever way each is written; only same-hash pairs are compared.
  std::vector<Json> elements;
  elements.reserve(array.size());
  for (const Json& element : array) elements.push_back(with_whole_floats_as_integers(element));
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> by_hash;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    std::vector<std::size_t>& same_hash = by_hash[json::json_value_hash(elements[i])];
    for (const std::size_t earlier : same_hash) {
      if (json::json_values_equal(elements[earlier], elements[i])) return true;
    }
    same_hash.push_back(i);
  }
  return false;
}

class MetaSchemaChecker {
 public:
  explicit MetaSchemaChecker(const CompiledMetaSchema& meta) : meta_(meta) {}

  std::optional<MetaFailure> check(const Node& node, const Json& value) {
    for (const Check& rule : node.checks) {
      std::optional<MetaFailure> failure = std::visit([&](const auto& step) { return apply(step, value); }, rule);
      if (failure) return failure;
    }
    return std::nullopt;
  }

 private:
  MetaFailure fail(MetaSubject subject, std::string_view reason) const { return {at_, subject, std::string(reason)}; }

  std::uint8_t types_of(const Json& value) const {
    switch (value.type()) {
      case Json::value_t::null: return kNullType;
      case Json::value_t::boolean: return kBooleanType;
      case Json::value_t::object: return kObjectType;
      case Json::value_t::array: return kArrayType;
      case Json::value_t::string: return kStringType;
      case Json::value_t::number_integer:
      case Json::value_t::number_unsigned: return kNumberType | kIntegerType;
      case Json::value_t::number_float:
        return meta_.whole_floats_are_integers() && is_whole_number(value) ? kNumberType | kIntegerType : kNumberType;
      default: return 0;
    }
  }

  std::optional<MetaFailure> apply(const TypeCheck& rule, const Json& value) {
    if ((types_of(value) & rule.types) != 0) return std::nullopt;
    return fail(&value, rule.failure);
  }

  std::optional<MetaFailure> apply(const EnumCheck& rule, const Json& value) {
    const Json compared = with_whole_floats_as_integers(value);
    for (const Json& allowed : rule.values) {
      if (json::json_values_equal(allowed, compared)) return std::nullopt;
    }
    return fail(&value, rule.failure);
  }

  std::optional<MetaFailure> apply(const MinimumCheck& rule, const Json& value) {
    if (!value.is_number()) return std::nullopt;
    const int against_bound = compare_json_numbers(value, rule.bound);
    if (against_bound > 0 || (against_bound == 0 && !rule.exclusive)) return std::nullopt;
    return fail(&value, rule.failure);
  }

  std::optional<MetaFailure> apply(const MinItemsCheck& rule, const Json& value) {
    if (!value.is_array() || value.size() >= rule.count) return std::nullopt;
    return fail(&value, rule.failure);
  }

  std::optional<MetaFailure> apply(const UniqueItemsCheck&, const Json& value) {
    if (!value.is_array() || !has_duplicate_elements(value)) return std::nullopt;
    return fail(&value, kNonUniqueElements);
  }

  std::optional<MetaFailure> apply(const PatternCheck& rule, const Json& value) {
    if (!value.is_string() || RE2::PartialMatch(value.get_ref<const std::string&>(), *rule.pattern)) {
      return std::nullopt;
    }
    return fail(&value, rule.failure);
  }

  std::optional<MetaFailure> apply(const PropertiesCheck& rule, const Json& value) {
    if (!value.is_object()) return std::nullopt;
    for (const auto& [name, member] : value.get_ref<const Json::object_t&>()) {
      const auto schema = rule.schemas.find(name);
      if (schema == rule.schemas.end()) continue;
      if (auto failure = check_member(*schema->second, name, member)) return failure;
    }
    return std::nullopt;
  }

  std::optional<MetaFailure> apply(const AdditionalPropertiesCheck& rule, const Json& value) {
    if (!value.is_object()) return std::nullopt;
    for (const auto& [name, member] : value.get_ref<const Json::object_t&>()) {
      if (rule.declared.contains(name)) continue;
      if (auto failure = check_member(*rule.schema, name, member)) return failure;
    }
    return std::nullopt;
  }

  std::optional<MetaFailure> apply(const PropertyNamesCheck& rule, const Json& value) {
    if (!value.is_object()) return std::nullopt;
    for (const auto& [name, member] : value.get_ref<const Json::object_t&>()) {
      const Json name_value(name);
      if (auto failure = check(*rule.schema, name_value)) {
        // The name is a text: whatever failed in it is the name itself.
        failure->subject = &name;
        return failure;
      }
    }
    return std::nullopt;
  }

  std::optional<MetaFailure> apply(const ItemsCheck& rule, const Json& value) {
    if (!value.is_array()) return std::nullopt;
    for (std::size_t i = 0; i < value.size(); ++i) {
      at_.emplace_back(i);
      std::optional<MetaFailure> failure = check(*rule.schema, value[i]);
      at_.pop_back();
      if (failure) return failure;
    }
    return std::nullopt;
  }

  std::optional<MetaFailure> apply(const AllOfCheck& rule, const Json& value) {
    for (const Node* schema : rule.schemas) {
      if (auto failure = check(*schema, value)) return failure;
    }
    return std::nullopt;
  }

  // When every branch fails, the failure of the branch that reached
  // deepest into the value tells the most, if no other reached as deep;
  // otherwise the value as a whole fits none of them.
  std::optional<MetaFailure> apply(const AnyOfCheck& rule, const Json& value) {
    std::vector<MetaFailure> failures;
    for (const Node* schema : rule.schemas) {
      std::optional<MetaFailure> failure = check(*schema, value);
      if (!failure) return std::nullopt;
      failures.push_back(std::move(*failure));
    }
    std::size_t deepest = 0;
    bool alone = true;
    for (std::size_t i = 1; i < failures.size(); ++i) {
      if (failures[i].at.size() > failures[deepest].at.size()) {
        deepest = i;
        alone = true;
      } else if (failures[i].at.size() == failures[deepest].at.size()) {
        alone = false;
      }
    }
    if (alone && failures[deepest].at.size() > at_.size()) return std::move(failures[deepest]);
    return fail(&value, kNoneOfTheSchemas);
  }

  std::optional<MetaFailure> apply(const RefCheck& rule, const Json& value) { return check(*rule.target, value); }

  std::optional<MetaFailure> apply(const DependenciesCheck& rule, const Json& value) {
    if (!value.is_object()) return std::nullopt;
    for (const auto& [name, required] : rule.required) {
      if (!value.contains(name)) continue;
      for (const std::string& needed : required) {
        if (value.contains(needed)) continue;
        // The message names both members and quotes no value.
        return fail(std::monostate(), json::compact_json_text(Json(needed)) + " is a dependency of " +
                                          json::compact_json_text(Json(name)));
      }
    }
    return std::nullopt;
  }

  std::optional<MetaFailure> check_member(const Node& schema, const std::string& name, const Json& member) {
    at_.emplace_back(&name);
    std::optional<MetaFailure> failure = check(schema, member);
    at_.pop_back();
    return failure;
  }

  const CompiledMetaSchema& meta_;
  std::vector<MetaStep> at_;
};

// A value as a message quotes it: scalars as JSON, arrays and objects
// without their contents.
std::string meta_subject_text(const MetaSubject& subject) {
  if (const auto* name = std::get_if<const std::string*>(&subject)) return json::compact_json_text(Json(**name));
  const auto* value = std::get_if<const Json*>(&subject);
  if (value == nullptr) return {};
  const Json& json = **value;
  if (json.is_array()) return json.empty() ? "[]" : "[...]";
  if (json.is_object()) return json.empty() ? "{}" : "{...}";
  return json::compact_json_text(json);
}

std::string meta_step_text(const MetaStep& step) {
  if (const auto* name = std::get_if<const std::string*>(&step)) return **name;
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, std::get<std::size_t>(step)).ptr;
  return std::string(digits, end);
}

}  // namespace

std::optional<MetaSchemaViolation> find_meta_schema_violation(const Json& schema, SchemaDraft draft) {
  if (json::nests_deeper_than(schema, json::kMaxValueDepth)) throw json::ValueTooDeepError();
  const CompiledMetaSchema& meta = compiled_meta_schema(draft);
  std::optional<MetaFailure> failure = MetaSchemaChecker(meta).check(meta.root(), schema);
  if (!failure) return std::nullopt;
  MetaSchemaViolation violation;
  for (const MetaStep& step : failure->at) violation.location.push_back(meta_step_text(step));
  violation.message = meta_subject_text(failure->subject) + failure->reason;
  return violation;
}

}  // namespace velk::spec

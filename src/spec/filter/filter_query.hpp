#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velk::spec {

// A duration operand: a count of nanoseconds.
struct FilterDuration {
  std::int64_t nanos = 0;
  friend bool operator==(const FilterDuration&, const FilterDuration&) = default;
};

// A comparison operand, in the order String, Integer, Float, Bool, Duration.
using FilterValue = std::variant<std::string, std::int64_t, double, bool, FilterDuration>;

// The field a predicate compares: a label, annotation or attribute key (keys
// may hold dots), or a plain field name.
struct FilterField {
  enum class Kind : std::uint8_t { Label, Annotation, Attribute, Plain };
  Kind kind = Kind::Plain;
  std::string text;
  friend bool operator==(const FilterField&, const FilterField&) = default;
};

enum class FilterOp : std::uint8_t { Eq, Ne, Gt, Ge, Lt, Le, Matches, NotMatches, In, NotIn, Exists, NotExists };

// The operand of a predicate, shaped by its operator: nothing (Exists,
// NotExists), one value (Eq to Le), a pattern text (Matches, NotMatches) or a
// non-empty list of values (In, NotIn).
struct FilterPattern {
  std::string text;
  friend bool operator==(const FilterPattern&, const FilterPattern&) = default;
};
using FilterOperand = std::variant<std::monostate, FilterValue, FilterPattern, std::vector<FilterValue>>;

struct FilterPredicate {
  FilterField field;
  FilterOp op = FilterOp::Exists;
  FilterOperand operand;
  friend bool operator==(const FilterPredicate&, const FilterPredicate&) = default;
};

// The predicate tree of a filter. And and Or nodes hold two or more
// children, a Not node exactly one, a Predicate node none.
struct FilterQuery {
  enum class Kind : std::uint8_t { And, Or, Not, Predicate };
  Kind kind = Kind::Predicate;
  std::vector<FilterQuery> children;
  std::optional<FilterPredicate> predicate;  // set only on a Predicate node

  static FilterQuery all_of(std::vector<FilterQuery> operands) { return {Kind::And, std::move(operands), {}}; }
  static FilterQuery any_of(std::vector<FilterQuery> operands) { return {Kind::Or, std::move(operands), {}}; }
  static FilterQuery negation(FilterQuery operand) {
    FilterQuery node{Kind::Not, {}, {}};
    node.children.push_back(std::move(operand));
    return node;
  }
  static FilterQuery leaf(FilterPredicate value) { return {Kind::Predicate, {}, std::move(value)}; }

  friend bool operator==(const FilterQuery&, const FilterQuery&) = default;
};

}  // namespace velk::spec

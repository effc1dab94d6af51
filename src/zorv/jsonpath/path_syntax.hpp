#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <re2/re2.h>

#include "base/value/json.hpp"

namespace velk::zorv::jsonpath {

// The syntax tree of a JSONPath query (RFC 9535), as the parser builds it
// and the evaluator walks it.

struct Expression;

struct NameSelector {
  std::string name;
};
struct WildcardSelector {};
struct IndexSelector {
  std::int64_t index = 0;
};
struct SliceSelector {
  std::optional<std::int64_t> start;
  std::optional<std::int64_t> end;
  std::int64_t step = 1;
};
struct FilterSelector {
  std::shared_ptr<const Expression> condition;
};

using Selector = std::variant<NameSelector, WildcardSelector, IndexSelector, SliceSelector, FilterSelector>;

// A child segment selects from the node's children, a descendant segment
// from the node and every node below it.
struct Segment {
  bool descendant = false;
  std::vector<Selector> selectors;
};

// A query from the root ($) or, inside a filter, from the current node (@).
struct Query {
  bool from_current = false;
  std::vector<Segment> segments;

  // At most one node: only name and index selectors, one per child segment.
  bool singular() const noexcept;
};

enum class FunctionName { Length, Count, Match, Search, Value };
enum class ComparisonOp { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

// One node of a filter expression. `operands` holds the operands of a
// comparison (two), a conjunction or disjunction (two or more), a negation
// (one) and the arguments of a function.
struct Expression {
  enum class Kind { Literal, Query, Function, Comparison, Or, And, Not };

  Kind kind = Kind::Literal;
  Json literal;
  Query query;
  FunctionName function = FunctionName::Length;
  ComparisonOp comparison = ComparisonOp::Equal;
  std::vector<Expression> operands;
  // match and search with a literal pattern: the pattern compiled once
  // (null when it is not a valid I-Regexp).
  std::shared_ptr<const RE2> pattern;
  bool pattern_is_literal = false;
};

}  // namespace velk::zorv::jsonpath

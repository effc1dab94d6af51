#pragma once

#include <optional>

#include "base/value/json.hpp"
#include "spec/verifier/comparison_operator.hpp"
#include "zorv/operators/operator_verdict.hpp"
#include "zorv/operators/text_operators.hpp"

namespace velk::zorv {

// An operator ready to apply: a regular-expression operator holds its
// pattern compiled once, so that a task applies it to many records without
// compiling again. Applying it is re-entrant; a pattern that does not
// compile fails each evaluation whose actual is a text.
class CompiledOperator {
 public:
  explicit CompiledOperator(spec::ComparisonOperator op);

  const spec::ComparisonOperator& op() const noexcept { return op_; }

  // Whether `actual` satisfies the operator against `expected`, with the
  // values it compared as they are reported; the inputs are not changed.
  OperatorOutcome evaluate(const Json& actual, const Json& expected) const;

 private:
  spec::ComparisonOperator op_;
  std::optional<CompiledPattern> pattern_;
};

// Applies `op` once, compiling its pattern for this evaluation alone.
OperatorOutcome evaluate_operator(const Json& actual, const spec::ComparisonOperator& op, const Json& expected);

}  // namespace velk::zorv

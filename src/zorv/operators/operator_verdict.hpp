#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/value/json.hpp"
#include "spec/verifier/operator_kind.hpp"
#include "zorv/operators/eval_error.hpp"

namespace velk::zorv {

// What an operator compared and whether it passed. `expected` is absent for
// operators that do not look at an expected value.
struct OperatorVerdict {
  Json actual;
  std::optional<Json> expected;
  bool passed = false;

  friend bool operator==(const OperatorVerdict&, const OperatorVerdict&) = default;
};

using OperatorOutcome = EvalResult<OperatorVerdict>;

// OperatorKindMismatch naming the operator by its wire name.
EvalError kind_mismatch(spec::OperatorKind kind, std::string_view first, std::string_view second);

// OperatorConfig naming the operator by its wire name.
EvalError config_error(spec::OperatorKind kind, std::string detail);

}  // namespace velk::zorv

#include "zorv/operators/operator_verdict.hpp"

namespace velk::zorv {

EvalError kind_mismatch(spec::OperatorKind kind, std::string_view first, std::string_view second) {
  return OperatorKindMismatch{std::string(spec::operator_kind_name(kind)), std::string(first), std::string(second)};
}

EvalError config_error(spec::OperatorKind kind, std::string detail) {
  return OperatorConfig{std::string(spec::operator_kind_name(kind)), std::move(detail)};
}

}  // namespace velk::zorv

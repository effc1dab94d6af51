#include "zorv/failure/eval_failure.hpp"

#include "spec/error/velk_error.hpp"

namespace velk::zorv {

spec::VelkError EvalFailure::to_velk_error() const { return spec::VelkError(spec::VelkErrorKind::Internal, what()); }

}  // namespace velk::zorv

#pragma once

#include <utility>

#include "spec/error/catalogue_failure.hpp"
#include "zorv/operators/eval_error.hpp"

namespace velk::zorv {

// An engine error thrown by the parts of a run; what() is its message.
class EvalFailure : public spec::CatalogueFailure {
 public:
  explicit EvalFailure(EvalError error) : spec::CatalogueFailure(error.message()), error_(std::move(error)) {}

  const EvalError& error() const noexcept { return error_; }

  spec::VelkError to_velk_error() const override;

 private:
  EvalError error_;
};

}  // namespace velk::zorv

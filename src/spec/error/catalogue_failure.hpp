#pragma once

#include <string>
#include <utility>

#include "base/failure/failure.hpp"

namespace velk::spec {

class VelkError;

// A failure of a layer that sees the catalogue: it names its catalogue
// error (to_velk_error), and its report is that error's.
class CatalogueFailure : public velk::Failure {
 public:
  CatalogueFailure() = default;
  explicit CatalogueFailure(std::string text) : velk::Failure(std::move(text)) {}

  // The catalogue error this failure is raised as.
  virtual VelkError to_velk_error() const = 0;
  FailureReport report() const override;
};

}  // namespace velk::spec

#pragma once

#include <exception>
#include <string>
#include <utility>

namespace velk {

struct FailureReport;

// The base of every failure the program throws. Each failure says which
// catalogue error it is raised as (report(), in a form the lowest layer can
// build), so that a boundary that turns failures into another form (the
// Python module's exceptions) catches this one type and needs nothing per
// failure type. Failures of the layers that see the catalogue derive from
// spec::CatalogueFailure, which builds the report from their catalogue
// error.
//
// The text form is the text given to the constructor, unless the failure
// builds its own and overrides what().
class Failure : public std::exception {
 public:
  Failure() = default;
  explicit Failure(std::string text) : text_(std::move(text)) {}

  const char* what() const noexcept override { return text_.c_str(); }

  // The catalogue error this failure is raised as.
  virtual FailureReport report() const = 0;

 private:
  std::string text_;
};

}  // namespace velk

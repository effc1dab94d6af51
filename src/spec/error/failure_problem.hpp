#pragma once

#include <optional>

#include "base/error/failure_report.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/error/velk_problem.hpp"

namespace velk::spec {

// The report of a catalogue error: its code (the nested error's for Storage
// and Zorv), and the problem document's detail and details.
FailureReport velk_error_report(const VelkError& error);

// The problem document of a report: the catalogue entry of its code (a
// coded variant's, or a nested family's kind) with the report's message as
// detail and its details. A remote code the catalogue has as a coded
// variant takes the place of the report's code, with empty details. Empty
// when the catalogue has no entry for the code.
std::optional<VelkProblem> report_to_problem(const FailureReport& report);

// The catalogue error of a report: the coded variant of its code with the
// report's message and details, or the Storage or Zorv error its nested
// code and details (the nested error's JSON form) name. The remote code and
// the cause are not read. Empty when the catalogue has no entry for the code
// or the details do not read as an error of that nested kind.
std::optional<VelkError> catalogue_error_of(const FailureReport& report);

}  // namespace velk::spec

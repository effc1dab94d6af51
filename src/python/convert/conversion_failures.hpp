#pragma once

#include <string>
#include <string_view>

#include "base/failure/read_error.hpp"
#include "python/binding/python_error.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::python {

// The failures of the conversions between Python and native values.

// An Internal ("VELK_SPEC_500_INTERNAL") error with {"source": <source>}.
spec::VelkError internal_error_with_source(std::string message, std::string_view source);

// A Validation ("VELK_SPEC_400_VALIDATION") error of an argument: "<field>
// is invalid: <reason>" with {"field", "reason"}.
spec::VelkError field_invalid_error(std::string_view field, std::string_view reason);
spec::VelkError field_invalid_error(std::string_view field, const ReadError& reason);
spec::VelkError field_invalid_error(std::string_view field, const PythonError& reason);

}  // namespace velk::python

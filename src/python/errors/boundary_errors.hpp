#pragma once

#include <string>
#include <string_view>

#include "base/id/uuid.hpp"
#include "base/value/json.hpp"
#include "python/binding/python_error.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::python {

// Internal ("VELK_SPEC_500_INTERNAL") errors of the Python surface (the
// conversions' own are in python/convert/conversion_failures.hpp).

// An object of the wrong class: "Python object downcast failed" with the
// refusal text ("'<type>' object is not an instance of '<class>'") as source.
spec::VelkError utils_error_from_downcast(std::string_view downcast_text);
// A refused borrow of a class instance (the binding layer's TypeError for an
// object of the wrong class, or its "Already mutably borrowed").
spec::VelkError utils_error_from_borrow(const PythonError& refusal);
spec::VelkError gandrel_boundary_error(std::string message);
// A JSON value of the agent layer that could not be written or read for
// Python: the writer's or reader's message, with {"boundary":
// "drune_agent_python"}.
spec::VelkError agent_python_json_error(std::string message);

// Validation ("VELK_SPEC_400_VALIDATION") errors of arguments.
spec::VelkError invalid_field_error(std::string_view field, std::string message);

// A connection id argument: a JSON string holding a version-7 UUID. Throws
// the Validation error "connection_id does not match the wire contract".
id::Uuid connection_id_from_python(const Json& value);

}  // namespace velk::python

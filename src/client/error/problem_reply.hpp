#pragma once

// How an error the platform reports (a problem reply) becomes a platform
// error.

#include <string>
#include <string_view>

#include "base/json/json.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::client {

// The platform error of a reported code, detail and details: an ingest
// service kind without data by its code alone, a catalogue variant holding
// the detail and details as received, and for any other code (the empty one
// included) UpstreamFailure "server error: <detail>" with details
// {original_code, original_details}. Never fails.
//
// Details of the storage and ingest-service families are not read into their
// typed records yet: such codes go on to the later steps.
spec::VelkError velk_error_from_problem(std::string_view code, std::string detail, Json details);

// The same from a problem document: "code" and "detail" when they are texts
// (else empty), "details" whatever it holds (an empty object when absent). A
// value that is not an object gives the empty code, detail and details.
spec::VelkError velk_error_from_problem_json(const Json& value);

}  // namespace velk::client

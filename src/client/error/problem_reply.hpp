#pragma once

// How an error the platform reports (a problem reply) becomes a platform
// error.

#include <string>
#include <string_view>

#include "base/value/json.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::client {

// The platform error of a reported code, detail and details, the first that
// applies: under a "VELK_STORAGE_" code, the storage error the details hold;
// under a "VELK_ZORV_" code, the ingest-service error the details hold when
// its code is that code; an ingest-service kind without data by its code
// alone; a catalogue variant holding the detail and details as received;
// for any other code (the empty one included) UpstreamFailure "server
// error: <detail>" with details {original_code, original_details}. Never
// fails.
spec::VelkError velk_error_from_problem(std::string_view code, std::string detail, Json details);

// The same from a problem document: "code" and "detail" when they are texts
// (else empty), "details" whatever it holds (an empty object when absent). A
// value that is not an object gives the empty code, detail and details.
spec::VelkError velk_error_from_problem_json(const Json& value);

}  // namespace velk::client

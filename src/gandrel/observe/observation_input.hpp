#pragma once

// The input rules shared by every observation: the session id, the reading
// of an observation's JSON text, the JSON kind names of error details and
// the compact text of a projected row.

#include <optional>
#include <string>
#include <string_view>

#include "base/id/uuid.hpp"
#include "base/value/json.hpp"

namespace velk::gandrel::observe {

// "null", "boolean", "number", "string", "array" or "object".
std::string_view json_kind_name(const Json& value);

// Nothing for no text; else a UUID in any standard text form (either case),
// or VELK_SPEC_400_VALIDATION "session_id is not a UUID: <reason>"
// {field: "session_id"}.
std::optional<id::Uuid> parse_session_id(const std::optional<std::string>& text);

// The whole text as one JSON value, or VELK_SDK_400_INVALID_OBSERVATION
// "observation input is not valid JSON" {field: label, source: the reader's
// error with its position}.
Json parse_observation_json(std::string_view text, std::string_view label);

// The row as compact JSON text, members in their order; a value that cannot
// be written is VELK_SDK_400_INVALID_OBSERVATION "projected row is not
// serializable" {source}.
std::string serialize_projected_row(const Json& row);

}  // namespace velk::gandrel::observe

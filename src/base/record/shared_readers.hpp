#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/json.hpp"
#include "base/record/content.hpp"
#include "base/record/description.hpp"

namespace velk::record {

// Value readers shared by the wire records of several layers. Each returns
// the value or throws a ReadError without position.

std::uint32_t read_u32_value(const Json& value);
std::uint32_t deserialize_u32(const Content& value);
// Null gives absent.
std::optional<float> deserialize_optional_f32(const Content& value);
std::vector<std::string> deserialize_string_list(const Content& value);
Json deserialize_json_object(const Content& value);

// The body of a union variant without members, left after its tag (see
// read_unit_body).
void internally_tagged_unit_from_content(std::string_view union_name, std::string_view variant_name,
                                         const Content& body);

// The declaration position of a member name of `spec` (flattened and
// catch-all members have no name and are not counted), exact and
// case-sensitive; another name fails with the undeclared-member message.
std::size_t field_from_str(const RecordSpec& spec, std::string_view name);

}  // namespace velk::record

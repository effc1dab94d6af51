#pragma once

// The record layer's readers as callables of one JSON value, for the tables
// that take a reader: expect_outcomes(read_value<TriggerSpec>, {...}).

#include "base/record/record.hpp"
#include "base/value/json.hpp"

namespace velk::testing {

template <typename T, typename As = record::Codec<T>>
inline constexpr auto read_value = [](const Json& value) { return record::read_from_value<T, As>(value); };

// Read from the buffered copy of the value, as a record's member is read
// inside a record held aside (where a tag may also be given by position).
template <typename T, typename As = record::Codec<T>>
inline constexpr auto read_buffered =
    [](const Json& value) { return record::read_from_buffered<T, As>(record::content_from_json(value)); };

}  // namespace velk::testing

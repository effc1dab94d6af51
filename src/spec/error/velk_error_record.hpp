#pragma once

#include <optional>

#include "base/record/sink.hpp"
#include "base/record/source.hpp"
#include "base/value/json.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::spec {

// A platform error read back from its record: an object tagged by "kind"
// (the variant's snake-case tag) whose other members are the variant's
// fields, or a sequence whose first element is the tag. A coded variant
// takes "message" (a text) and "details" (any JSON value, null included),
// by name or in that order, further members passed over; Storage and Zorv
// take their nested error's "variant" and "data" from beside "kind" and
// have no sequence form. Failures are record::ReadError with the reader
// wording ("missing field `kind`", "unknown variant `x`, expected one of
// ...", "invalid length 1, expected struct variant VelkError::LoaderIo with
// 2 elements", ...).
VelkError read_velk_error(record::Source& source);

// The error of a run handed back from Python: none for null.
std::optional<VelkError> read_velk_error_record(const Json& value);

}  // namespace velk::spec

namespace velk::record {

template <typename T>
struct Codec;

// Written as velk_error_to_json writes it, which the reader reads back.
template <>
struct Codec<spec::VelkError> {
  static spec::VelkError read(Source& source) { return spec::read_velk_error(source); }
  static void write(Sink& sink, const spec::VelkError& error) { sink.json(spec::velk_error_to_json(error)); }
};

}  // namespace velk::record

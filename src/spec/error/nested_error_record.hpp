#pragma once

#include "base/record/source.hpp"
#include "spec/error/gandrel_error.hpp"
#include "spec/error/storage_error.hpp"

namespace velk::spec {

// Readers of the two nested error families as they stand inside a platform
// error record: adjacently tagged by "variant" (the kind's wire name, or a
// one-member map naming it with null or {} as its value) and "data" (the
// kind's data: null or nothing for a kind without data, the bare value for
// a kind that holds one, a map of named fields otherwise; no positional
// form). "data" may come before "variant"; other members are passed over.
// As a pair [tag, data] the tag is the wire name only.
// Failures are record::ReadError with the reader wording ("missing field
// `variant`", "invalid type: sequence, expected struct variant
// GandrelError::TableNotFound", "invalid type: map, expected unit variant
// GandrelError::QueryTimeout", ...). The enclosing record is an object;
// refusing any other form is its reader's part.
VelkStorageError read_storage_error_record(record::Source& source);
GandrelError read_gandrel_error_record(record::Source& source);

}  // namespace velk::spec

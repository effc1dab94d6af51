#pragma once

#include <cstdint>
#include <string_view>

#include "ingest/variant/variant_issue.hpp"
#include "spec/error/gandrel_error.hpp"

namespace velk::ingest {

// The service error of a cell the Variant encoder refused, for the column at
// `column_path` and the row's index within its write: VariantInvalidJson,
// VariantNumericOutOfRange, VariantTooDeep (limit 64) or VariantTooLarge
// (limit 8388608).
spec::GandrelError build_variant_refusal(const VariantIssue& issue, std::string_view column_path, std::uint64_t row);

}  // namespace velk::ingest

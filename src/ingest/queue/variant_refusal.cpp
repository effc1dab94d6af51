#include "ingest/queue/variant_refusal.hpp"

#include "ingest/variant/json_to_variant.hpp"

namespace velk::ingest {

spec::GandrelError build_variant_refusal(const VariantIssue& issue, std::string_view column_path, std::uint64_t row) {
  using spec::GandrelError;
  using spec::GandrelErrorKind;
  if (const auto* invalid = std::get_if<variant_issue::InvalidJson>(&issue)) {
    return GandrelError(GandrelErrorKind::VariantInvalidJson, {column_path, row, invalid->path});
  }
  if (const auto* out_of_range = std::get_if<variant_issue::NumericOutOfRange>(&issue)) {
    return GandrelError(GandrelErrorKind::VariantNumericOutOfRange,
                        {column_path, row, out_of_range->path, out_of_range->numeric_kind});
  }
  if (const auto* too_deep = std::get_if<variant_issue::TooDeep>(&issue)) {
    return GandrelError(GandrelErrorKind::VariantTooDeep,
                        {column_path, row, too_deep->path, too_deep->depth, kMaxVariantDepth});
  }
  const auto& too_large = std::get<variant_issue::TooLarge>(issue);
  return GandrelError(GandrelErrorKind::VariantTooLarge, {column_path, row, too_large.bytes, kMaxVariantBytes});
}

}  // namespace velk::ingest

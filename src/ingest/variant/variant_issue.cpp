#include "ingest/variant/variant_issue.hpp"

#include <utility>

#include "base/text/debug.hpp"

namespace velk::ingest {

std::string json_pointer_of_path(const VariantPath& path) {
  std::string pointer;
  for (const VariantPathSegment& segment : path) {
    pointer.push_back('/');
    if (segment.is_index) {
      pointer += std::to_string(segment.index);
      continue;
    }
    for (const char c : segment.key) {
      if (c == '~') {
        pointer += "~0";
      } else if (c == '/') {
        pointer += "~1";
      } else {
        pointer.push_back(c);
      }
    }
  }
  return pointer;
}

std::string variant_issue_text(const VariantIssue& issue) {
  using namespace variant_issue;
  if (const auto* invalid = std::get_if<InvalidJson>(&issue)) {
    return "InvalidJson { path: " + text::debug_quoted(invalid->path) + " }";
  }
  if (const auto* out_of_range = std::get_if<NumericOutOfRange>(&issue)) {
    return "NumericOutOfRange { path: " + text::debug_quoted(out_of_range->path) +
           ", numeric_kind: " + text::debug_quoted(out_of_range->numeric_kind) + " }";
  }
  if (const auto* too_deep = std::get_if<TooDeep>(&issue)) {
    return "TooDeep { path: " + text::debug_quoted(too_deep->path) + ", depth: " + std::to_string(too_deep->depth) +
           " }";
  }
  return "TooLarge { bytes: " + std::to_string(std::get<TooLarge>(issue).bytes) + " }";
}

void record_variant_issue(VariantIssueSlots& slots, VariantIssue issue) {
  using namespace variant_issue;
  if (auto* invalid = std::get_if<InvalidJson>(&issue)) {
    if (!slots.invalid_json) slots.invalid_json = std::move(*invalid);
  } else if (auto* out_of_range = std::get_if<NumericOutOfRange>(&issue)) {
    if (!slots.numeric_out_of_range) slots.numeric_out_of_range = std::move(*out_of_range);
  } else if (auto* too_deep = std::get_if<TooDeep>(&issue)) {
    if (!slots.too_deep) slots.too_deep = std::move(*too_deep);
  }
}

std::optional<VariantIssue> first_variant_issue(const VariantIssueSlots& slots) {
  if (slots.invalid_json) return VariantIssue{*slots.invalid_json};
  if (slots.numeric_out_of_range) return VariantIssue{*slots.numeric_out_of_range};
  if (slots.too_deep) return VariantIssue{*slots.too_deep};
  return std::nullopt;
}

}  // namespace velk::ingest

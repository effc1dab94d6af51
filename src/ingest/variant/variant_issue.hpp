#pragma once

// Why a JSON value has no Variant form, or a Variant no JSON form, and where
// in the document: the place is a path of member names and list positions,
// shown as an RFC 6901 JSON Pointer.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velk::ingest {

struct VariantPathSegment {
  bool is_index = false;
  std::uint64_t index = 0;  // a list position, counted from 0
  std::string key;          // a decoded member name
};

using VariantPath = std::vector<VariantPathSegment>;

// "/" and each segment; in a key every "~" becomes "~0", then every "/"
// "~1". The root is the empty text.
std::string json_pointer_of_path(const VariantPath& path);

namespace variant_issue {
struct InvalidJson {
  std::string path;
};
struct NumericOutOfRange {
  std::string path;
  std::string numeric_kind;  // "integer" or "double"
};
struct TooDeep {
  std::string path;
  std::uint32_t depth = 0;
};
struct TooLarge {
  std::uint64_t bytes = 0;
};
}  // namespace variant_issue

using VariantIssue = std::variant<variant_issue::InvalidJson, variant_issue::NumericOutOfRange, variant_issue::TooDeep,
                                  variant_issue::TooLarge>;

// The diagnostic form: the kind's name, then its fields and values in
// braces, as `TooDeep { path: "/0", depth: 65 }`.
std::string variant_issue_text(const VariantIssue& issue);

// The first issue of each kind met by a walk (`TooLarge` is decided apart).
struct VariantIssueSlots {
  std::optional<variant_issue::InvalidJson> invalid_json;
  std::optional<variant_issue::NumericOutOfRange> numeric_out_of_range;
  std::optional<variant_issue::TooDeep> too_deep;
};

// Keeps the issue in the slot of its kind when that slot is empty.
void record_variant_issue(VariantIssueSlots& slots, VariantIssue issue);

// The issue to report: invalid JSON first, then a number out of range, then
// a value too deep; none when every slot is empty.
std::optional<VariantIssue> first_variant_issue(const VariantIssueSlots& slots);

}  // namespace velk::ingest

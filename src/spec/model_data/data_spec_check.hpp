#pragma once

// Checks that judge a whole data spec. Each check throws the first failure
// it finds as a DataSpecError; the caller turns it into the platform error
// with its to_velk_error.

#include <cstdint>
#include <exception>
#include <string>
#include <variant>

#include "spec/error/catalogue_failure.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/model_data/data_spec.hpp"

namespace velk::spec {

namespace data_check {

struct EmptySchema {
  std::string kind;
  friend bool operator==(const EmptySchema&, const EmptySchema&) = default;
};
struct DuplicateColumn {
  std::string name;
  friend bool operator==(const DuplicateColumn&, const DuplicateColumn&) = default;
};
struct SplitRuleUnknownColumn {
  std::string name;
  friend bool operator==(const SplitRuleUnknownColumn&, const SplitRuleUnknownColumn&) = default;
};
struct TargetColumnUnknown {
  std::string name;
  friend bool operator==(const TargetColumnUnknown&, const TargetColumnUnknown&) = default;
};
struct SplitKeyLabelMismatch {
  std::string key;
  std::string label;
  friend bool operator==(const SplitKeyLabelMismatch&, const SplitKeyLabelMismatch&) = default;
};
struct IndexRangeOrder {
  std::int64_t start = 0;
  std::int64_t stop = 0;
  friend bool operator==(const IndexRangeOrder&, const IndexRangeOrder&) = default;
};
struct SplitIndicesInvalid {
  friend bool operator==(const SplitIndicesInvalid&, const SplitIndicesInvalid&) = default;
};
struct Sha256Invalid {
  friend bool operator==(const Sha256Invalid&, const Sha256Invalid&) = default;
};
struct SqlQueriesEmpty {
  friend bool operator==(const SqlQueriesEmpty&, const SqlQueriesEmpty&) = default;
};
struct SqlDefaultMissing {
  std::string name;
  friend bool operator==(const SqlDefaultMissing&, const SqlDefaultMissing&) = default;
};
struct HuggingfaceRevisionInvalid {
  std::string revision;
  friend bool operator==(const HuggingfaceRevisionInvalid&, const HuggingfaceRevisionInvalid&) = default;
};
struct ByteCountZero {
  friend bool operator==(const ByteCountZero&, const ByteCountZero&) = default;
};

}  // namespace data_check

using DataSpecFailure =
    std::variant<data_check::EmptySchema, data_check::DuplicateColumn, data_check::SplitRuleUnknownColumn,
                 data_check::TargetColumnUnknown, data_check::SplitKeyLabelMismatch, data_check::IndexRangeOrder,
                 data_check::SplitIndicesInvalid, data_check::Sha256Invalid, data_check::SqlQueriesEmpty,
                 data_check::SqlDefaultMissing, data_check::HuggingfaceRevisionInvalid, data_check::ByteCountZero>;

class DataSpecError : public CatalogueFailure {
 public:
  explicit DataSpecError(DataSpecFailure failure) : failure_(std::move(failure)) {}
  const DataSpecFailure& failure() const { return failure_; }
  const char* what() const noexcept override { return "data spec check failed"; }

  VelkError to_velk_error() const override;

 private:
  DataSpecFailure failure_;
};

// Every rule in order: schema present for tabular kinds, unique columns,
// split rule columns, target columns, split keys, index ranges, index
// lists, statistics hash, SQL queries, default query, Hugging Face
// revision. Throws DataSpecError.
void validate_data_spec(const DataSpec& spec);

// The two column checks of a card built from live data; an empty schema
// passes at once. Throws DataSpecError.
void check_card_split_columns(const DataSpec& spec);

// The rules that may run alone. Each throws DataSpecError.
void check_split_rule_columns(const DataSpec& spec);
void check_target_columns(const DataSpec& spec);
void check_index_ranges(const DataSpec& spec);
void check_split_indices(const DataSpec& spec);
void check_stats_sha256(const DataSpec& spec);
void check_default_query(const DataSpec& spec);
void check_huggingface_revision(const DataSpec& spec);

// The debug text of a failure: SqlQueriesEmpty, DuplicateColumn("a"),
// IndexRangeOrder { start: 5, stop: 3 }.
std::string debug_text(const DataSpecFailure& failure);

}  // namespace velk::spec

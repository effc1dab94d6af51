#include "spec/model_data/data_spec_check.hpp"

#include <algorithm>
#include <set>
#include <string_view>
#include <unordered_set>

#include "base/text/debug.hpp"
#include "base/value/key_hash.hpp"
#include "spec/model_data/model_spec_check.hpp"

namespace velk::spec {
namespace {

using namespace data_check;

[[noreturn]] void fail(DataSpecFailure failure) { throw DataSpecError(std::move(failure)); }

// The names of the schema's columns, looked up once per name checked.
using ColumnNames = std::unordered_set<std::string_view, json::NameHash>;

ColumnNames schema_columns(const DataSpec& spec) {
  ColumnNames names;
  for (const FieldSpec& column : spec.schema.columns) names.insert(column.name);
  return names;
}

bool needs_schema(const DataInterface& interface) {
  return std::holds_alternative<data_interface::PandasMeta>(interface) ||
         std::holds_alternative<data_interface::PolarsMeta>(interface) ||
         std::holds_alternative<data_interface::ArrowMeta>(interface) ||
         std::holds_alternative<data_interface::ParquetMeta>(interface) ||
         std::holds_alternative<data_interface::JsonlMeta>(interface);
}

void check_schema_present(const DataSpec& spec) {
  if (needs_schema(spec.interface) && spec.schema.columns.empty()) {
    fail(EmptySchema{std::string(data_interface_kind(spec.interface))});
  }
}

void check_unique_columns(const DataSpec& spec) {
  std::set<std::string_view> seen;
  for (const auto& column : spec.schema.columns) {
    if (!seen.insert(column.name).second) fail(DuplicateColumn{column.name});
  }
}

void check_split_keys(const DataSpec& spec) {
  for (const auto& [key, split] : spec.splits) {
    if (key != split.label) fail(SplitKeyLabelMismatch{key, split.label});
  }
}

void check_sql_queries(const DataSpec& spec) {
  if (std::holds_alternative<data_interface::SqlMeta>(spec.interface) && (!spec.sql || spec.sql->queries.empty())) {
    fail(SqlQueriesEmpty{});
  }
}

bool is_lower_hex_sha256(std::string_view text) {
  return text.size() == 64 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

using Fields = std::vector<std::pair<std::string, std::string>>;

std::string debug_of(const EmptySchema& f) {
  return text::debug_record("EmptySchema", {{"kind", text::debug_quoted(f.kind)}});
}
std::string debug_of(const DuplicateColumn& f) {
  return text::debug_tuple("DuplicateColumn", {text::debug_quoted(f.name)});
}
std::string debug_of(const SplitRuleUnknownColumn& f) {
  return text::debug_tuple("SplitRuleUnknownColumn", {text::debug_quoted(f.name)});
}
std::string debug_of(const TargetColumnUnknown& f) {
  return text::debug_tuple("TargetColumnUnknown", {text::debug_quoted(f.name)});
}
std::string debug_of(const SplitKeyLabelMismatch& f) {
  return text::debug_record("SplitKeyLabelMismatch",
                            Fields{{"key", text::debug_quoted(f.key)}, {"label", text::debug_quoted(f.label)}});
}
std::string debug_of(const IndexRangeOrder& f) {
  return text::debug_record("IndexRangeOrder",
                            Fields{{"start", std::to_string(f.start)}, {"stop", std::to_string(f.stop)}});
}
std::string debug_of(const SplitIndicesInvalid&) { return "SplitIndicesInvalid"; }
std::string debug_of(const ByteCountZero&) { return "ByteCountZero"; }
std::string debug_of(const Sha256Invalid&) { return "Sha256Invalid"; }
std::string debug_of(const SqlQueriesEmpty&) { return "SqlQueriesEmpty"; }
std::string debug_of(const SqlDefaultMissing& f) {
  return text::debug_tuple("SqlDefaultMissing", {text::debug_quoted(f.name)});
}
std::string debug_of(const HuggingfaceRevisionInvalid& f) {
  return text::debug_tuple("HuggingfaceRevisionInvalid", {text::debug_quoted(f.revision)});
}

struct Conversion {
  VelkErrorKind kind;
  std::string message;
  Json details;
};

Json reason(const DataSpecFailure& failure) { return Json{{"reason", debug_text(failure)}}; }

Conversion convert(const EmptySchema& f, const DataSpecFailure& all) {
  return {VelkErrorKind::DataValidation, "schema must be non-empty for interface kind " + f.kind, reason(all)};
}
Conversion convert(const DuplicateColumn& f, const DataSpecFailure& all) {
  return {VelkErrorKind::DataValidation, "duplicate column name: " + f.name, reason(all)};
}
Conversion convert(const SplitRuleUnknownColumn& f, const DataSpecFailure&) {
  return {VelkErrorKind::DataInvalidSplitRule, "rule-based split references unknown column: " + f.name,
          Json{{"column", f.name}}};
}
Conversion convert(const TargetColumnUnknown& f, const DataSpecFailure&) {
  return {VelkErrorKind::DataTargetColumnUnknown, "target column not present in schema: " + f.name,
          Json{{"column", f.name}}};
}
Conversion convert(const SplitKeyLabelMismatch& f, const DataSpecFailure& all) {
  return {VelkErrorKind::DataValidation, "split key " + f.key + " does not match strategy label " + f.label,
          reason(all)};
}
Conversion convert(const IndexRangeOrder& f, const DataSpecFailure&) {
  return {VelkErrorKind::DataInvalidSplitRule,
          "split index range invalid: start " + std::to_string(f.start) + " > stop " + std::to_string(f.stop),
          Json{{"start", f.start}, {"stop", f.stop}}};
}
Conversion convert(const SplitIndicesInvalid&, const DataSpecFailure&) {
  return {VelkErrorKind::DataInvalidSplitRule, "split indices must be non-negative and unique",
          Json{{"rule", "indices"}}};
}
Conversion convert(const Sha256Invalid&, const DataSpecFailure& all) {
  return {VelkErrorKind::DataValidation, "stats.sha256 must be 64-char lowercase hex", reason(all)};
}
Conversion convert(const ByteCountZero&, const DataSpecFailure& all) {
  return {VelkErrorKind::DataValidation, "stats.byte_count must be > 0", reason(all)};
}
Conversion convert(const SqlQueriesEmpty&, const DataSpecFailure& all) {
  return {VelkErrorKind::DataValidation, "SqlMeta requires non-empty sql.queries", reason(all)};
}
Conversion convert(const SqlDefaultMissing& f, const DataSpecFailure& all) {
  return {VelkErrorKind::DataValidation, "sql.default_query " + f.name + " missing from sql.queries", reason(all)};
}
Conversion convert(const HuggingfaceRevisionInvalid& f, const DataSpecFailure& all) {
  return {VelkErrorKind::DataValidation, "HuggingfaceMeta.revision must match ^[a-f0-9]{7,40}$: " + f.revision,
          reason(all)};
}

}  // namespace

void check_split_rule_columns(const DataSpec& spec) {
  const ColumnNames columns = schema_columns(spec);
  for (const auto& [key, split] : spec.splits) {
    const auto* rule = std::get_if<ColumnRule>(&split.strategy);
    if (rule && !columns.contains(rule->name)) {
      fail(SplitRuleUnknownColumn{rule->name});
    }
  }
}

void check_target_columns(const DataSpec& spec) {
  if (spec.schema.columns.empty()) return;
  const ColumnNames columns = schema_columns(spec);
  for (const auto& target : spec.target_columns) {
    if (!columns.contains(target)) fail(TargetColumnUnknown{target});
  }
}

void check_index_ranges(const DataSpec& spec) {
  for (const auto& [key, split] : spec.splits) {
    const auto* range = std::get_if<IndexRange>(&split.strategy);
    if (range && range->stop < range->start) fail(IndexRangeOrder{range->start, range->stop});
  }
}

void check_split_indices(const DataSpec& spec) {
  for (const auto& [key, split] : spec.splits) {
    const auto* indices = std::get_if<RowIndices>(&split.strategy);
    if (!indices) continue;
    std::set<std::int64_t> seen;
    for (const auto index : *indices) {
      if (index < 0 || !seen.insert(index).second) fail(SplitIndicesInvalid{});
    }
  }
}

void check_stats_sha256(const DataSpec& spec) {
  if (!is_lower_hex_sha256(spec.stats.sha256)) fail(Sha256Invalid{});
}

void check_default_query(const DataSpec& spec) {
  if (spec.sql && spec.sql->default_query && !spec.sql->queries.contains(*spec.sql->default_query)) {
    fail(SqlDefaultMissing{*spec.sql->default_query});
  }
}

void check_huggingface_revision(const DataSpec& spec) {
  const auto* meta = std::get_if<data_interface::HuggingfaceMeta>(&spec.interface);
  if (meta && meta->revision && !is_hex_revision(*meta->revision)) fail(HuggingfaceRevisionInvalid{*meta->revision});
}

void validate_data_spec(const DataSpec& spec) {
  check_schema_present(spec);
  check_unique_columns(spec);
  check_split_rule_columns(spec);
  check_target_columns(spec);
  check_split_keys(spec);
  check_index_ranges(spec);
  check_split_indices(spec);
  check_stats_sha256(spec);
  check_sql_queries(spec);
  check_default_query(spec);
  check_huggingface_revision(spec);
}

void check_card_split_columns(const DataSpec& spec) {
  if (spec.schema.columns.empty()) return;
  check_split_rule_columns(spec);
  check_target_columns(spec);
}

std::string debug_text(const DataSpecFailure& failure) {
  return std::visit([](const auto& held) { return debug_of(held); }, failure);
}

VelkError DataSpecError::to_velk_error() const {
  auto conversion = std::visit([&](const auto& held) { return convert(held, failure()); }, failure());
  return VelkError(conversion.kind, std::move(conversion.message), std::move(conversion.details));
}

}  // namespace velk::spec

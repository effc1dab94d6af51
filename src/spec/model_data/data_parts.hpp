#pragma once

// The parts of a Data card's spec beside its interface: statistics, SQL
// logic, splits with their rules, and the schema.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "base/time/utc_instant.hpp"
#include "spec/common/ref.hpp"
#include "spec/model_data/field_name.hpp"
#include "spec/model_data/field_spec.hpp"

namespace velk::spec {

struct DataStats {
  std::optional<std::uint64_t> row_count;
  std::optional<std::uint32_t> col_count;
  std::uint64_t byte_count = 0;
  std::string sha256;
  friend bool operator==(const DataStats&, const DataStats&) = default;
};

// Query names to SQL texts, kept verbatim; written in ascending key order.
using QueryMap = std::map<std::string, std::string>;

struct SqlLogic {
  QueryMap queries;
  std::optional<std::string> default_query;
  friend bool operator==(const SqlLogic&, const SqlLogic&) = default;
};

enum class SplitOp { Eq, Ne, Gt, Ge, Lt, Le, In };

// A value a column rule compares against. Told apart by the shape of the
// document value; a DateTime is written as RFC 3339 text and reads back as
// a Str.
struct ColValue;
using ColValueList = std::vector<ColValue>;
struct ColValue : std::variant<std::int64_t, double, std::string, bool, time::UtcInstant, ColValueList> {
  using variant::variant;
};

struct ColumnRule {
  std::string name;
  SplitOp op = SplitOp::Eq;
  ColValue value;
  friend bool operator==(const ColumnRule&, const ColumnRule&) = default;
};

struct IndexRange {
  std::int64_t start = 0;
  std::int64_t stop = 0;
  friend bool operator==(const IndexRange&, const IndexRange&) = default;
};

using RowIndices = std::vector<std::int64_t>;

// Materialized (the card holding the split's rows), Column, IndexRange,
// Indices; written {"kind": ..., "value": ...}.
struct SplitStrategy : std::variant<Ref, ColumnRule, IndexRange, RowIndices> {
  using variant::variant;
};

struct DataSplit {
  std::string label;
  SplitStrategy strategy;
  friend bool operator==(const DataSplit&, const DataSplit&) = default;
};

struct DataSchema {
  std::vector<FieldSpec> columns;
  friend bool operator==(const DataSchema&, const DataSchema&) = default;
};

// --- record forms ------------------------------------------------------------

const record::Enumeration<SplitOp>& describe(record::Tag<SplitOp>);
const record::UnionSpec& describe(record::Tag<SplitStrategy>);

// A map whose keys follow the short-name rule, checked as each key is read.
template <typename Inner>
struct ShortNameKeyedMapCodec {
  using Value = decltype(Inner::read(std::declval<record::Source&>()));
  static std::map<std::string, Value> read(record::Source& source);
  static void write(record::Sink& sink, const std::map<std::string, Value>& map) {
    record::MapCodec<std::map<std::string, Value>, Inner>::write(sink, map);
  }
};

// The name rule's failure at the place of a map key that breaks it.
void check_short_name_key(record::Source& source, const std::string& key);

template <typename Inner>
std::map<std::string, typename ShortNameKeyedMapCodec<Inner>::Value> ShortNameKeyedMapCodec<Inner>::read(
    record::Source& source) {
  if (source.peek() != record::Kind::Object) source.fail_invalid_type("a map");
  std::map<std::string, Value> map;
  source.enter_object();
  record::within(source, record::Container::Object, [&] {
    while (auto key = source.next_key()) {
      check_short_name_key(source, *key);
      map.insert_or_assign(std::move(*key), Inner::read(source));
    }
    source.leave_object();
  });
  return map;
}

}  // namespace velk::spec

namespace velk::record {

template <>
struct Codec<spec::ColValue> {
  static spec::ColValue read(Source& source);
  static void write(Sink& sink, const spec::ColValue& value);
};

// The content of a Column or IndexRange rule: an object only.
template <>
struct Codec<spec::ColumnRule> {
  static spec::ColumnRule read(Source& source);
  static void write(Sink& sink, const spec::ColumnRule& rule);
};

template <>
struct Codec<spec::IndexRange> {
  static spec::IndexRange read(Source& source);
  static void write(Sink& sink, const spec::IndexRange& range);
};

}  // namespace velk::record

namespace velk::spec {

const record::RecordSpec& describe(record::Tag<DataStats>);
const record::RecordSpec& describe(record::Tag<SqlLogic>);
const record::RecordSpec& describe(record::Tag<DataSplit>);
const record::RecordSpec& describe(record::Tag<DataSchema>);

}  // namespace velk::spec

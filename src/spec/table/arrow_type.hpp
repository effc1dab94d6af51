#pragma once

// The Arrow schema model the table schema module converts to and from: data
// types, fields with text metadata and schemas, and the display text of a
// data type ("UInt64", "Timestamp(Millisecond, Some(\"+00:00\"))").

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velk::spec::table {

enum class TimeUnit { Second, Millisecond, Microsecond, Nanosecond };

enum class IntervalUnit { YearMonth, DayTime, MonthDayNano };

enum class ArrowTypeId {
  Null,
  Boolean,
  Int8,
  Int16,
  Int32,
  Int64,
  UInt8,
  UInt16,
  UInt32,
  UInt64,
  Float16,
  Float32,
  Float64,
  Timestamp,  // unit, zone
  Date32,
  Date64,
  Time32,    // unit
  Time64,    // unit
  Duration,  // unit
  Interval,  // interval unit
  Binary,
  FixedSizeBinary,  // width
  LargeBinary,
  BinaryView,
  Utf8,
  LargeUtf8,
  Utf8View,
  List,           // children[0]: the element field
  ListView,       // children[0]
  FixedSizeList,  // children[0], width
  LargeList,      // children[0]
  LargeListView,  // children[0]
  Struct,         // children
  Union,          // children
  Dictionary,     // arguments: key type, value type
  Decimal32,      // precision, scale
  Decimal64,
  Decimal128,
  Decimal256,
  Map,            // children[0]: the entries field; sorted
  RunEndEncoded,  // children: run ends, values
};

struct ArrowField;

struct ArrowType {
  ArrowTypeId id = ArrowTypeId::Null;
  TimeUnit unit = TimeUnit::Second;
  IntervalUnit interval_unit = IntervalUnit::YearMonth;
  std::optional<std::string> tz;
  std::int32_t width = 0;
  std::uint8_t precision = 0;
  std::int8_t scale = 0;
  bool sorted = false;
  std::vector<ArrowField> children;
  std::vector<ArrowType> arguments;

  friend bool operator==(const ArrowType&, const ArrowType&) = default;
};

using Metadata = std::map<std::string, std::string>;

struct ArrowField {
  std::string name;
  ArrowType type;
  bool nullable = true;
  bool dict_is_ordered = false;
  Metadata metadata;

  friend bool operator==(const ArrowField&, const ArrowField&) = default;
};

struct ArrowSchema {
  std::vector<ArrowField> fields;
  Metadata metadata;

  friend bool operator==(const ArrowSchema&, const ArrowSchema&) = default;
};

// Builders of the common types.
ArrowType arrow_type(ArrowTypeId id);
ArrowType arrow_timestamp(TimeUnit unit, std::optional<std::string> tz);
ArrowType arrow_with_unit(ArrowTypeId id, TimeUnit unit);  // Time32, Time64, Duration
ArrowType arrow_nested(ArrowTypeId id, std::vector<ArrowField> children);
ArrowType arrow_decimal(ArrowTypeId id, std::uint8_t precision, std::int8_t scale);

// The display text of a type: its variant name, with its parameters in
// parentheses where it has some.
std::string display_text(const ArrowType& type);
std::string display_text(const ArrowField& field);

}  // namespace velk::spec::table

#pragma once

// The physical layout of an ingest table (time partitioning, sort keys,
// bloom-filter columns) and its compaction members, carried unchanged
// between TableConfig, the registration request and the table description:
// the client checks their form, the service their meaning.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/record/declare.hpp"
#include "base/value/json.hpp"

namespace velk::ingest {

enum class PartitionGranularity { Hour, Day };
const record::Enumeration<PartitionGranularity>& describe(record::Tag<PartitionGranularity>);

enum class SortDirection { Asc, Desc };
const record::Enumeration<SortDirection>& describe(record::Tag<SortDirection>);

enum class NullOrder { First, Last };
const record::Enumeration<NullOrder>& describe(record::Tag<NullOrder>);

enum class CompactionType { Auto, Full, SmallFiles, FilesWithDelete };
const record::Enumeration<CompactionType>& describe(record::Tag<CompactionType>);

struct SortKeyWire {
  std::string column;
  SortDirection direction = SortDirection::Asc;
  NullOrder null_order = NullOrder::First;
};
const record::RecordSpec& describe(record::Tag<SortKeyWire>);

// Written with every member but an absent time column; read with missing
// lists as empty and a null time column as absent.
struct PhysicalLayoutWire {
  PartitionGranularity partition_granularity = PartitionGranularity::Hour;
  std::optional<std::string> time_column;
  std::vector<SortKeyWire> sort_keys;
  std::vector<std::string> bloom_columns;
};
const record::RecordSpec& describe(record::Tag<PhysicalLayoutWire>);

// One layout from JSON text (a `layout_json` argument or a description
// reply's member). Throws the record reader's ReadError.
PhysicalLayoutWire read_physical_layout_json(std::string_view text);

// Adds "physical_layout" holding the layout's object.
void put_physical_layout_member(Json& object, const PhysicalLayoutWire& layout);

// The compaction type of that exact spelling ("auto", "full",
// "small-files", "files-with-delete"), or the reader's unknown-variant
// error listing them.
CompactionType parse_compaction_type(std::string_view text);

Json compaction_type_to_json(CompactionType type);

// Adds "compaction_type" with the type's spelling.
void put_compaction_type_member(Json& object, CompactionType type);

}  // namespace velk::ingest

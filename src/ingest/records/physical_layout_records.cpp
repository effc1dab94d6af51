#include "ingest/records/physical_layout_records.hpp"

#include "base/record/record.hpp"

namespace velk::ingest {

const record::Enumeration<PartitionGranularity>& describe(record::Tag<PartitionGranularity>) {
  static const record::Enumeration<PartitionGranularity> spec(
      "PartitionGranularity", {{PartitionGranularity::Hour, "hour"}, {PartitionGranularity::Day, "day"}});
  return spec;
}

const record::Enumeration<SortDirection>& describe(record::Tag<SortDirection>) {
  static const record::Enumeration<SortDirection> spec("SortDirection",
                                                       {{SortDirection::Asc, "asc"}, {SortDirection::Desc, "desc"}});
  return spec;
}

const record::Enumeration<NullOrder>& describe(record::Tag<NullOrder>) {
  static const record::Enumeration<NullOrder> spec("NullOrder",
                                                   {{NullOrder::First, "first"}, {NullOrder::Last, "last"}});
  return spec;
}

const record::Enumeration<CompactionType>& describe(record::Tag<CompactionType>) {
  static const record::Enumeration<CompactionType> spec("CompactionType",
                                                        {{CompactionType::Auto, "auto"},
                                                         {CompactionType::Full, "full"},
                                                         {CompactionType::SmallFiles, "small-files"},
                                                         {CompactionType::FilesWithDelete, "files-with-delete"}});
  return spec;
}

const record::RecordSpec& describe(record::Tag<SortKeyWire>) {
  using namespace record;
  static const RecordSpec spec("SortKeyWire", Unknown::Ignore,
                               {
                                   required<&SortKeyWire::column>("column"),
                                   required<&SortKeyWire::direction>("direction"),
                                   required<&SortKeyWire::null_order>("null_order"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<PhysicalLayoutWire>) {
  using namespace record;
  static const RecordSpec spec("PhysicalLayoutWire", Unknown::Ignore,
                               {
                                   required<&PhysicalLayoutWire::partition_granularity>("partition_granularity"),
                                   optional<&PhysicalLayoutWire::time_column>("time_column"),
                                   defaulted<&PhysicalLayoutWire::sort_keys>("sort_keys"),
                                   defaulted<&PhysicalLayoutWire::bloom_columns>("bloom_columns"),
                               });
  return spec;
}

PhysicalLayoutWire read_physical_layout_json(std::string_view text) {
  return record::read_from_text<PhysicalLayoutWire>(text);
}

void put_physical_layout_member(Json& object, const PhysicalLayoutWire& layout) {
  object["physical_layout"] = record::write_value(layout);
}

CompactionType parse_compaction_type(std::string_view text) {
  return record::read_from_value<CompactionType>(Json(std::string(text)));
}

Json compaction_type_to_json(CompactionType type) { return record::write_value(type); }

void put_compaction_type_member(Json& object, CompactionType type) {
  object["compaction_type"] = compaction_type_to_json(type);
}

}  // namespace velk::ingest

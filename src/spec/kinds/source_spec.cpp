#include "spec/kinds/source_spec.hpp"

namespace velk::spec {

using record::defaulted;
using record::defaulted_unless_empty;
using record::optional;
using record::RecordSpec;
using record::required;
using record::Tag;
using record::UnionDecl;
using record::UnionSpec;
using record::Unknown;

const record::Enumeration<ObjectStoreFormat>& describe(Tag<ObjectStoreFormat>) {
  static const record::Enumeration<ObjectStoreFormat> spec("ObjectStoreFormat",
                                                           {{ObjectStoreFormat::Parquet, "parquet"},
                                                            {ObjectStoreFormat::Jsonl, "jsonl"},
                                                            {ObjectStoreFormat::ArrowIpc, "arrow_ipc"},
                                                            {ObjectStoreFormat::Csv, "csv"}});
  return spec;
}

const RecordSpec& describe(Tag<ObjectStoreSource>) {
  static const RecordSpec spec(
      "ObjectStoreSource", Unknown::Ignore,
      {required<&ObjectStoreSource::uri>("uri"), required<&ObjectStoreSource::format>("format"),
       defaulted<&ObjectStoreSource::auth>("auth")});
  return spec;
}

const RecordSpec& describe(Tag<SqlWarehouseSource>) {
  static const RecordSpec spec("SqlWarehouseSource", Unknown::Ignore,
                               {required<&SqlWarehouseSource::connection>("connection")});
  return spec;
}

const RecordSpec& describe(Tag<MetricsSource>) {
  static const RecordSpec spec("MetricsSource", Unknown::Ignore, {required<&MetricsSource::connection>("connection")});
  return spec;
}

const RecordSpec& describe(Tag<LogsSource>) {
  static const RecordSpec spec("LogsSource", Unknown::Ignore, {required<&LogsSource::connection>("connection")});
  return spec;
}

const RecordSpec& describe(Tag<TracesSource>) {
  static const RecordSpec spec("TracesSource", Unknown::Ignore, {required<&TracesSource::connection>("connection")});
  return spec;
}

const UnionSpec& describe(Tag<SourceKind>) {
  static const UnionSpec spec = UnionDecl<SourceKind>::internally_tagged("SourceKind", "kind")
                                    .struct_variant<ObjectStoreSource>("object_store", "ObjectStore")
                                    .struct_variant<SqlWarehouseSource>("sql_warehouse", "SqlWarehouse")
                                    .struct_variant<MetricsSource>("metrics", "Metrics")
                                    .struct_variant<LogsSource>("logs", "Logs")
                                    .struct_variant<TracesSource>("traces", "Traces");
  return spec;
}

const RecordSpec& describe(Tag<SourceSpec>) {
  static const RecordSpec spec(
      "SourceSpec", Unknown::Ignore,
      {optional<&SourceSpec::description>("description"), required<&SourceSpec::source>("source"),
       defaulted_unless_empty<&SourceSpec::defaults, ValueMapCodec>("defaults")});
  return spec;
}

Json source_spec_to_json_value(const SourceSpec& spec) { return record::write_value(spec); }

}  // namespace velk::spec

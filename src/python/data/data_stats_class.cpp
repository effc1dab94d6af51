// The Python class `DataStats` of velk.data: the statistics of one saved
// data artifact.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "python/data/data_classes.hpp"
#include "python/records/record_class.hpp"

namespace velk::python {
namespace {

using spec::DataStats;

DataStats make_data_stats(std::uint64_t byte_count, std::string sha256, std::optional<std::uint64_t> row_count,
                          std::optional<std::uint32_t> col_count) {
  return DataStats{row_count, col_count, byte_count, std::move(sha256)};
}

}  // namespace

template <>
const ClassSpec& class_spec<DataStats>() {
  static const ClassSpec spec =
      ClassBuilder<DataStats>("DataStats", "velk.data", "Deterministic statistics of one saved data artifact.")
          .constructor<"__new__(byte_count, sha256, row_count=None, col_count=None)", &make_data_stats>()
          .record_properties()
          .property_doc("byte_count", "Number of artifact bytes written.")
          .property_doc("sha256", "Hex SHA-256 digest of the artifact bytes.")
          .property_doc("row_count", "Row count, or `None` when unknown.")
          .property_doc("col_count", "Column count, or `None` when unknown.")
          .method<"to_dict() -> JsonObject", &model_dump<DataStats>>(
              "Return the statistics as a JSON-compatible dictionary.")
          .not_subclassable()
          .build();
  return spec;
}

Ref data_stats_into_python(spec::DataStats stats) { return new_instance<DataStats>(std::move(stats)); }

spec::DataStats data_stats_from_python(PyObject* object) { return SharedBorrow<DataStats>(object).value(); }

}  // namespace velk::python

#include "python/gandrel/record_function.hpp"

#include <optional>
#include <string>
#include <vector>

#include "gandrel/handle/producer_pool.hpp"
#include "python/binding/binding.hpp"
#include "python/gandrel/gandrel_arguments.hpp"
#include "python/gandrel/gandrel_class.hpp"
#include "python/gandrel/table_schema_inputs.hpp"

namespace velk::python {
namespace {

constexpr std::string_view kRecordDoc =
    "Writes one telemetry row to `table`, fire-and-drop.\n"
    "\n"
    "`gandrel` is the `Gandrel` handle written through, `table` the destination\n"
    "`namespace.name`, `schema` the table's JSON Schema as JSON text and `row` one row\n"
    "as JSON object text; `card_uid` (a UUIDv7) and `run_id` are stamped on the row. The\n"
    "handle's active binding is neither used nor changed. The row is queued at once and\n"
    "never waits: a row that cannot be queued (a saturated or closed queue, a row that\n"
    "does not fit the columns the table's producer was created with) is dropped and\n"
    "counted in `Gandrel.dropped`. Rows become durable after `flush` or `shutdown`.\n"
    "\n"
    "# Errors\n"
    "`VelkError` `VELK_SPEC_400_VALIDATION` when `schema` is not JSON or `card_uid` is\n"
    "not a UUIDv7, `VELK_ZORV_400_SCHEMA_PARSE` (or the mapper's own code) when the\n"
    "schema has no mappable columns, and the connection error on a handle's first use.";

void record(const GandrelObject& gandrel, const std::string& table, const std::string& schema, std::string row,
            std::optional<std::string> card_uid, std::optional<std::string> run_id) {
  const spec::table::ArrowSchema columns = table_schema_from_json_text("schema", schema);
  const gandrel::Gandrel& native = gandrel.connected_native();
  const CorrelationIds ids = parse_correlation_ids(std::move(card_uid), std::move(run_id));
  gandrel::record_row_best_effort(*native.pool(), table, columns.fields, std::move(row), ids.card_uid, ids.run_id);
}

}  // namespace

const MethodEntry& record_function_entry() {
  static const MethodEntry entry =
      function<"record(gandrel, table, schema, row, card_uid=None, run_id=None)", &record>(kRecordDoc);
  return entry;
}

}  // namespace velk::python

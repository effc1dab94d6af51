#include "gandrel/observe/dataset_rows.hpp"

#include <memory>
#include <utility>
#include <vector>

#include "gandrel/handle/producer_pool.hpp"
#include "gandrel/observe/observation_input.hpp"
#include "gandrel/observe/started_gandrel.hpp"
#include "gandrel/observe/table_definition.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::gandrel::observe {
void check_dataset_table(const std::string& table) {
  const std::string_view name(table);
  if (name.starts_with(kDatasetTablePrefix) &&
      name.substr(kDatasetTablePrefix.size()).find('.') == std::string_view::npos) {
    return;
  }
  Json details = Json::object();
  details["table"] = table;
  throw spec::VelkError(spec::VelkErrorKind::SdkInvalidObservation,
                        "observe.record writes only registered `zorv.datasets.<name>` tables", std::move(details));
}

runtime::Task<void> record_dataset_row(client::StateRun view, std::string table, std::string row_text) {
  const Json row = parse_observation_json(row_text, "record row");
  check_dataset_table(table);
  const std::shared_ptr<client::StartedGandrel> running = client::require_started_gandrel(*view.state.phase);
  // The handle's layout cache asks the server only for a table it has not
  // described yet.
  auto fetching = cached_table_definition(running->writer, table);
  const TableDefinition definition = co_await std::move(fetching);
  const std::vector<std::string> rows{serialize_projected_row(row)};
  const auto [card_uid, run_id] = client::require_card_uid(view);
  ingest_producer_for_table(*running->writer->pool(), definition.name, definition.user_columns, rows, card_uid, run_id);
}

}  // namespace velk::gandrel::observe

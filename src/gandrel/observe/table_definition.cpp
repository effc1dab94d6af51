#include "gandrel/observe/table_definition.hpp"

#include <utility>

#include "gandrel/tables/table_config.hpp"
#include "gandrel/tables/table_registry_calls.hpp"
#include "spec/table/arrow_conversion.hpp"

namespace velk::gandrel::observe {

runtime::Task<TableDefinition> cached_table_definition(std::shared_ptr<Gandrel> handle, std::string fqn) {
  if (auto cached = handle->cached_description_lookup(fqn)) co_return TableDefinition{fqn, *cached->user_columns};
  auto locking = handle->fetch_lock().lock();
  const runtime::AsyncMutex::Guard guard = co_await std::move(locking);
  if (auto cached = handle->cached_description_lookup(fqn)) co_return TableDefinition{fqn, *cached->user_columns};
  const TableName name = split_table_fqn(fqn);
  auto fetching = fetch_table_description(handle->client(), name.table_namespace, name.name);
  const GandrelTableDescription description = co_await std::move(fetching);
  auto columns = std::make_shared<std::vector<spec::table::ArrowField>>();
  for (const spec::table::FieldSpec& column : description.user_fields) {
    columns->push_back(spec::table::arrow_field_from_field_spec(column));
  }
  handle->cache_description(LayoutCacheEntry{std::make_shared<const std::string>(fqn), columns});
  co_return TableDefinition{std::move(fqn), *columns};
}

}  // namespace velk::gandrel::observe

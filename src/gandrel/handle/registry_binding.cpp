#include "gandrel/handle/registry_binding.hpp"

#include <utility>

#include "gandrel/tables/table_registry_calls.hpp"

namespace velk::gandrel {

runtime::Task<std::vector<ingest::GandrelTableEntry>> list_gandrel_tables(const Gandrel& handle) {
  auto listing = list_gandrel_tables(handle.client());
  co_return co_await std::move(listing);
}

runtime::Task<GandrelTableDescription> gandrel_table_description(const Gandrel& handle, std::string table_namespace,
                                                                 std::string name) {
  auto fetching = fetch_table_description(handle.client(), table_namespace, name);
  co_return co_await std::move(fetching);
}

runtime::Task<ingest::TableRegistrationOutcome> register_gandrel_table(Gandrel& handle) {
  const RegisterTableRequest request = handle.active_registration();
  auto sending = send_table_registration(handle.client(), request);
  const ingest::RegisterTableResponse response = co_await std::move(sending);
  handle.resolve_active_table(request, ResolvedIdentity{response.table_uid, response.fingerprint});
  co_return response.outcome;
}

runtime::Task<void> gandrel_use_table(Gandrel& handle, std::string fqn) {
  auto fetching = fetch_table_config(handle.client(), std::move(fqn));
  TableConfig config = co_await std::move(fetching);
  handle.set_active_table(std::move(config));
}

runtime::Task<LayoutCacheEntry> cached_table_description(std::shared_ptr<Gandrel> handle, std::string fqn) {
  if (auto cached = handle->cached_description_lookup(fqn)) co_return *std::move(cached);
  auto locking = handle->fetch_lock().lock();
  const runtime::AsyncMutex::Guard guard = co_await std::move(locking);
  if (auto cached = handle->cached_description_lookup(fqn)) co_return *std::move(cached);
  auto fetching = fetch_table_config(handle->client(), fqn);
  const TableConfig config = co_await std::move(fetching);
  LayoutCacheEntry entry{std::make_shared<const std::string>(std::move(fqn)), config.user_columns()};
  handle->cache_description(entry);
  co_return entry;
}

}  // namespace velk::gandrel

#include "gandrel/handle/gandrel_handle.hpp"

#include <utility>

#include "gandrel/errors/gandrel_sink_error.hpp"
#include "gandrel/handle/query_only_sink.hpp"
#include "gandrel/tables/table_registry_calls.hpp"

namespace velk::gandrel {

PoolKeyPrefix pool_key_prefix(const client::VelkClient& client) {
  return PoolKeyPrefix{trim_endpoint(client.origin()), credential_fingerprint(client.token_state().credential())};
}

Gandrel::Gandrel(client::VelkClient client, std::shared_ptr<ProducerPool> pool)
    : client_(std::move(client)), pool_(std::move(pool)) {}

std::shared_ptr<Gandrel> Gandrel::from_parts(const client::VelkClient& client,
                                             std::shared_ptr<ingest::InsertBatchSink> sink,
                                             const ingest::IngestQueueConfig& config) {
  auto pool = new_producer_pool(pool_key_prefix(client), std::move(sink), config);
  return std::make_shared<Gandrel>(client, std::move(pool));
}

std::shared_ptr<Gandrel> Gandrel::query_only(const client::VelkClient& client) {
  return from_parts(client, std::make_shared<QueryOnlySink>(), ingest::IngestQueueConfig{});
}

std::optional<TableConfig> Gandrel::active_table() const {
  const std::lock_guard lock(active_table_mutex_);
  return active_table_;
}

std::optional<TableConfig> Gandrel::set_active_table(std::optional<TableConfig> table) {
  const std::lock_guard lock(active_table_mutex_);
  std::swap(active_table_, table);
  return table;
}

RegisterTableRequest Gandrel::active_registration() const {
  const std::lock_guard lock(active_table_mutex_);
  if (!active_table_) throw GandrelSinkError(GandrelSinkError::NoActiveTable{});
  return register_request_from_config(*active_table_);
}

void Gandrel::resolve_active_table(const RegisterTableRequest& sent, const ResolvedIdentity& identity) {
  const std::lock_guard lock(active_table_mutex_);
  if (active_table_ && same_registration(register_request_from_config(*active_table_), sent)) {
    active_table_->set_resolved_identity(identity.table_uid, identity.fingerprint);
  }
}

void Gandrel::insert_active_row(std::string_view row, const std::optional<std::string>& card_uid,
                                const std::optional<std::string>& run_id) const {
  std::string fqn;
  std::shared_ptr<const spec::table::ArrowSchema> columns;
  {
    const std::lock_guard lock(active_table_mutex_);
    if (!active_table_) throw GandrelSinkError(GandrelSinkError::NoActiveTable{});
    fqn = active_table_->fqn();
    columns = active_table_->user_columns();
  }
  try {
    ingest_row_for_table(*pool_, fqn, columns->fields, row, card_uid, run_id);
  } catch (const ingest::QueueError& refused) {
    throw GandrelSinkError(GandrelSinkError::Queue{refused});
  }
}

std::optional<LayoutCacheEntry> Gandrel::cached_description_lookup(const std::string& fqn) const {
  const std::lock_guard lock(layout_cache_mutex_);
  auto found = layout_cache_.find(fqn);
  if (found == layout_cache_.end()) return std::nullopt;
  return found->second;
}

void Gandrel::cache_description(LayoutCacheEntry entry) {
  const std::lock_guard lock(layout_cache_mutex_);
  std::string key = *entry.fqn;
  layout_cache_.try_emplace(std::move(key), std::move(entry));
}

runtime::Task<void> Gandrel::flush() const { return drain_pool(pool_, false); }

runtime::Task<void> Gandrel::shutdown() const { return drain_pool(pool_, true); }

}  // namespace velk::gandrel

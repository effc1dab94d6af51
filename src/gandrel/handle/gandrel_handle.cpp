#include "gandrel/handle/gandrel_handle.hpp"

#include <utility>

#include "gandrel/handle/query_only_sink.hpp"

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

std::optional<LayoutCacheEntry> Gandrel::cached_description_lookup(const std::string& fqn) const {
  const std::lock_guard lock(layout_cache_mutex_);
  auto found = layout_cache_.find(fqn);
  if (found == layout_cache_.end()) return std::nullopt;
  return found->second;
}

void Gandrel::cache_description(LayoutCacheEntry entry) {
  const std::lock_guard lock(layout_cache_mutex_);
  std::string key = *entry.fqn;
  layout_cache_.insert_or_assign(std::move(key), std::move(entry));
}

runtime::Task<void> Gandrel::flush() const { return drain_pool(pool_, false); }

runtime::Task<void> Gandrel::shutdown() const { return drain_pool(pool_, true); }

}  // namespace velk::gandrel

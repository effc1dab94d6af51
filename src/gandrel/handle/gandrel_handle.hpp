#pragma once

// The native gandrel handle: the platform client its calls are sent as,
// the shared write side, the cache of table layouts already fetched and
// the lock that makes those fetches run one at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/runtime/async_mutex.hpp"
#include "base/value/key_hash.hpp"
#include "client/velk_client.hpp"
#include "gandrel/handle/producer_pool.hpp"
#include "gandrel/tables/table_config.hpp"
#include "spec/table/arrow_type.hpp"

namespace velk::gandrel {

// One table's user columns as fetched for this handle.
struct LayoutCacheEntry {
  std::shared_ptr<const std::string> fqn;
  std::shared_ptr<const spec::table::ArrowSchema> user_columns;
};

// The client's endpoint (its origin, trailing "/" removed) and the digest
// of its credential.
PoolKeyPrefix pool_key_prefix(const client::VelkClient& client);

class Gandrel {
 public:
  Gandrel(client::VelkClient client, std::shared_ptr<ProducerPool> pool);

  // The handle over the client with an empty pool of the sink and the
  // settings, keyed by the client's endpoint and credential; what every way
  // of building a handle ends with.
  static std::shared_ptr<Gandrel> from_parts(const client::VelkClient& client,
                                             std::shared_ptr<ingest::InsertBatchSink> sink,
                                             const ingest::IngestQueueConfig& config);
  // A handle for queries and registry reads: the default settings, no
  // request sent, and every write refused by the query-only sink.
  static std::shared_ptr<Gandrel> query_only(const client::VelkClient& client);
  // The writing handle, in this order: the settings checked (before any
  // request), the client authenticated, the gRPC ingest channel dialled,
  // flush_timeout_ms raised to one acknowledged send's worst case, then the
  // gRPC sink with three retries and the empty pool. Throws the first
  // failure: the queue's InvalidConfig, the client's VelkError, the
  // channel's ClientError.
  static runtime::Task<std::shared_ptr<Gandrel>> connect(client::VelkClient client,
                                                         std::optional<TableConfig> initial_table,
                                                         ingest::IngestQueueConfig config);
  // connect over the given client, or over the ambient chain's (the
  // configuration home and the environment; its ClientError as it is).
  static runtime::Task<std::shared_ptr<Gandrel>> handle(std::optional<client::VelkClient> client,
                                                        std::optional<TableConfig> initial_table,
                                                        ingest::IngestQueueConfig config);

  const client::VelkClient& client() const { return client_; }
  const std::shared_ptr<ProducerPool>& pool() const { return pool_; }

  // A copy of the cached layout of the table, or nothing.
  std::optional<LayoutCacheEntry> cached_description_lookup(const std::string& fqn) const;
  // Keeps a fetched layout unless one is kept for its fqn already; an
  // entry is never changed or removed.
  void cache_description(LayoutCacheEntry entry);
  // Held across a whole layout fetch.
  runtime::AsyncMutex& fetch_lock() { return fetch_lock_; }

  // A copy of the table row inserts go to, or nothing.
  std::optional<TableConfig> active_table() const;
  // Binds the table (or unbinds with nothing); returns the previous one.
  std::optional<TableConfig> set_active_table(std::optional<TableConfig> table);
  // The registration of the bound table. Throws GandrelSinkError
  // NoActiveTable when no table is bound.
  RegisterTableRequest active_registration() const;
  // Stores the identity in the binding when one is bound and it still
  // declares what `sent` registered; otherwise leaves the binding as it is.
  void resolve_active_table(const RegisterTableRequest& sent, const ResolvedIdentity& identity);
  // One JSON row to the bound table's producer (the native insert). Throws
  // GandrelSinkError NoActiveTable when no table is bound, and the
  // producer's refusals (ingest_producer_for_table).
  void insert_active_row(std::string_view row, const std::optional<std::string>& card_uid,
                         const std::optional<std::string>& run_id) const;

  std::size_t producer_count() const { return gandrel::producer_count(*pool_); }
  std::uint64_t dropped() const { return pool_->dropped.load(std::memory_order_acquire); }

  // Every producer seals, sends and has acknowledged what it holds.
  runtime::Task<void> flush() const;
  // Closes the handle to writes, waits for the direct sends in flight,
  // drains and stops every producer, and retires those that closed.
  runtime::Task<void> shutdown() const;

 private:
  client::VelkClient client_;
  std::shared_ptr<ProducerPool> pool_;
  // Held only to read, copy or swap the binding.
  mutable std::mutex active_table_mutex_;
  std::optional<TableConfig> active_table_;
  mutable std::mutex layout_cache_mutex_;
  // Keyed by table names from outside: hashed under the process's random key.
  std::unordered_map<std::string, LayoutCacheEntry, json::NameHash, std::equal_to<>> layout_cache_;
  runtime::AsyncMutex fetch_lock_;
};

}  // namespace velk::gandrel

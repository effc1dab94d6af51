#pragma once

// The registry calls that act on a handle: registering its bound table,
// binding a registered table by name, and the handle's cache of the user
// columns of tables it writes to.

#include <memory>
#include <string>
#include <vector>

#include "base/runtime/task.hpp"
#include "gandrel/handle/gandrel_handle.hpp"
#include "gandrel/tables/table_registry_calls.hpp"
#include "ingest/records/table_registry_records.hpp"

namespace velk::gandrel {

// The registry entries the handle's client may read, in the service's order.
runtime::Task<std::vector<ingest::GandrelTableEntry>> list_gandrel_tables(const Gandrel& handle);

// One table's stored layout, fetched with the handle's client.
runtime::Task<GandrelTableDescription> gandrel_table_description(const Gandrel& handle, std::string table_namespace,
                                                                 std::string name);

// Registers the bound table (GandrelSinkError NoActiveTable, nothing sent,
// when none is bound). The bound table is read only to build the request;
// the answered identity goes into the binding only when the binding then
// still declares the same table. Never resent.
runtime::Task<ingest::TableRegistrationOutcome> register_gandrel_table(Gandrel& handle);

// Binds the registered table `fqn` as fetched now (fetch_table_config);
// a failure leaves the binding as it was.
runtime::Task<void> gandrel_use_table(Gandrel& handle, std::string fqn);

// The user columns of `fqn` from the handle's cache; on a miss the
// handle's fetch lock is taken, the cache looked at again, and only then
// the configuration fetched (fetch_table_config). A failure is thrown as it
// is and nothing is cached; a cached entry is never refreshed.
runtime::Task<LayoutCacheEntry> cached_table_description(std::shared_ptr<Gandrel> handle, std::string fqn);

}  // namespace velk::gandrel

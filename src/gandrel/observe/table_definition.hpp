#pragma once

// A table's definition as the server stores it, fetched once per handle.

#include <memory>
#include <string>

#include "base/runtime/task.hpp"
#include "gandrel/handle/gandrel_handle.hpp"
#include "gandrel/observe/started_gandrel.hpp"

namespace velk::gandrel::observe {

// The definition of `fqn` from the handle's cache; on a miss the handle's
// fetch lock is taken, the cache looked at again, and only then the server
// asked (GET /v1/gandrel/tables/<namespace>/<name>). A fetched definition
// is kept on the handle; a failure is thrown as it is and nothing is kept.
runtime::Task<TableDefinition> cached_table_definition(std::shared_ptr<Gandrel> handle, std::string fqn);

}  // namespace velk::gandrel::observe

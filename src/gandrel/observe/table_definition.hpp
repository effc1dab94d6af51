#pragma once

// A table's definition as the server stores it, fetched once per handle.

#include <memory>
#include <string>

#include "base/runtime/task.hpp"
#include "gandrel/handle/gandrel_handle.hpp"
#include "gandrel/observe/started_gandrel.hpp"

namespace velk::gandrel::observe {

// The definition of `fqn` as the handle's layout cache holds it
// (cached_table_description).
runtime::Task<TableDefinition> cached_table_definition(std::shared_ptr<Gandrel> handle, std::string fqn);

}  // namespace velk::gandrel::observe

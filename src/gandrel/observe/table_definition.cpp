#include "gandrel/observe/table_definition.hpp"

#include <utility>

#include "gandrel/handle/registry_binding.hpp"

namespace velk::gandrel::observe {

runtime::Task<TableDefinition> cached_table_definition(std::shared_ptr<Gandrel> handle, std::string fqn) {
  auto describing = cached_table_description(std::move(handle), fqn);
  const LayoutCacheEntry entry = co_await std::move(describing);
  co_return TableDefinition{std::move(fqn), entry.user_columns->fields};
}

}  // namespace velk::gandrel::observe

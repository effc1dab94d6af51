#pragma once

// The running gandrel writer of a hydrated state: the connected handle and
// the definitions of both fixed observation tables as the server declared
// them. Immutable once built and shared by every operation that uses it.

#include <memory>
#include <string>
#include <vector>

#include "client/state/gandrel_phase.hpp"
#include "gandrel/handle/gandrel_handle.hpp"
#include "spec/table/arrow_type.hpp"

namespace velk::gandrel::observe {

// A table's name and its user columns in the server's order.
struct TableDefinition {
  std::string name;
  std::vector<spec::table::ArrowField> user_columns;
};

}  // namespace velk::gandrel::observe

namespace velk::client {

struct StartedGandrel {
  std::shared_ptr<gandrel::Gandrel> writer;
  gandrel::observe::TableDefinition drift_table;
  gandrel::observe::TableDefinition eval_table;
};

}  // namespace velk::client

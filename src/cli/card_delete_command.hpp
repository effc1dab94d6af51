#pragma once

#include <cstdint>

#include "base/runtime/task.hpp"
#include "cli/commands/card_args.hpp"

namespace velk::cli {

// `velk delete`: deletes one exact card, named by kind, space, name and
// version or by kind and UID, and prints "deleted" or {"deleted": true}.
// The selector is checked before anything is sent; a name without version
// is DeleteSelectorExact. Exit status 0; throws CliError or the registry's
// VelkError, having printed nothing.
runtime::Task<std::uint8_t> run_card_delete(DeleteArgs args);

}  // namespace velk::cli

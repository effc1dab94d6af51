#pragma once

#include <cstdint>

#include "base/runtime/task.hpp"
#include "cli/commands/auth_args.hpp"

namespace velk::cli {

// `velk auth workload-binding add|list|rm` on the tenant's
// /v1/admin/workload-bindings with the ambient credential. `add` checks the
// card reference, then the issuer URL, before it builds a client. Exit
// status 0; throws CliError or the platform error of a failure, having
// printed nothing.
runtime::Task<std::uint8_t> run_workload_binding_command(WorkloadBindingCommand command);

}  // namespace velk::cli

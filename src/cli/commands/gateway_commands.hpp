#pragma once

#include <cstdint>

#include "base/runtime/task.hpp"
#include "cli/commands/gateway_args.hpp"

namespace velk::cli {

// `velk gateway <resource> <verb>`: one platform client, one operation (a
// list of deployments: one request each, in order), its answer printed as
// indented JSON. Exit status 0; throws CliError (client, document or
// output failures) or the platform's VelkError.
runtime::Task<std::uint8_t> run_gateway_command(GatewayCommand command);

}  // namespace velk::cli

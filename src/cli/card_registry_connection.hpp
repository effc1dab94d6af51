#pragma once

// What the registry commands share: the connected registry handle of a
// command.

#include "base/runtime/task.hpp"
#include "cli/commands/common_args.hpp"
#include "client/registry/cards_handle.hpp"

namespace velk::cli {

// The command's platform client (build_cli_client with `--server`: its
// failures are CliErrors), then the registry handle after the credential
// exchange (its failure a VelkError). Sends nothing before the client is
// built.
runtime::Task<client::Cards> connect_card_registry(const ConnectionArgs& connection);

}  // namespace velk::cli

#pragma once

// The typed value of one `velk` command line: the chosen top-level verb
// with its record or its subcommand value. Every group is a std::variant
// whose alternatives follow the subcommands' order of definition; the enum
// beside it names them.

#include <cstddef>
#include <variant>

#include "cli/commands/admin_args.hpp"
#include "cli/commands/auth_args.hpp"
#include "cli/commands/card_args.hpp"
#include "cli/commands/eval_query_mcp_args.hpp"
#include "cli/commands/gateway_args.hpp"

namespace velk::cli {

enum class Verb : std::size_t {
  Plan,
  Apply,
  Get,
  Latest,
  List,
  Load,
  Delete,
  Auth,
  Eval,
  Platform,
  OperatorConnection,
  Principal,
  Query,
  Gateway,
  Server,
  Mcp,
};

using Commands = std::variant<PlanArgs, ApplyArgs, GetArgs, LatestArgs, CardListArgs, LoadArgs, DeleteArgs, AuthCommand,
                              EvalCommand, PlatformCommand, OperatorConnectionCommand, PrincipalCommand, QueryCommand,
                              GatewayCommand, ServerCommand, McpCommand>;

}  // namespace velk::cli

#pragma once

// The argument tables of the verbs of `velk`, one file per area; the root
// command (command_line.cpp) puts them together.

#include <string_view>

#include "cli/args/record_args.hpp"
#include "cli/commands/commands.hpp"

namespace velk::cli {

inline constexpr std::string_view kServerUrlEnv = "VELK_SERVER_URL";

// The help of a required `--server <URL>` whose credential comes from the
// ambient chain.
inline constexpr std::string_view kAmbientServerHelp =
    "Velk server base URL. The credential is read from the ambient chain (`VELK_ACCESS_TOKEN`, workload identity, "
    "`VELK_API_KEY`, or `credentials.toml`), never from an argument";

// A required `--server <URL>`, converted while parsing, with the
// environment fallback VELK_SERVER_URL.
args::ArgSpec server_url_option(std::string_view help);

const args::RecordArgs<ConnectionArgs>& connection_args();
const args::RecordArgs<PlatformEndpoint>& platform_endpoint_args();
const args::RecordArgs<TenantEndpoint>& tenant_endpoint_args();

const args::RecordArgs<PlanArgs>& plan_args();
const args::RecordArgs<ApplyArgs>& apply_args();
const args::RecordArgs<GetArgs>& get_args();
const args::RecordArgs<LatestArgs>& latest_args();
const args::RecordArgs<CardListArgs>& card_list_args();
const args::RecordArgs<LoadArgs>& load_args();
const args::RecordArgs<DeleteArgs>& delete_args();

const args::SubcommandArgs<AuthCommand>& auth_commands();
const args::SubcommandArgs<EvalCommand>& eval_commands();
const args::SubcommandArgs<PlatformCommand>& platform_commands();
const args::SubcommandArgs<OperatorConnectionCommand>& operator_connection_commands();
const args::SubcommandArgs<PrincipalCommand>& principal_commands();
const args::RecordArgs<QueryCommand>& query_args();
const args::RecordArgs<GatewayCommand>& gateway_args();
const args::SubcommandArgs<ServerCommand>& server_commands();
const args::SubcommandArgs<McpCommand>& mcp_commands();

}  // namespace velk::cli

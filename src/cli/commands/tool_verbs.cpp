#include "cli/commands/verb_tables.hpp"

namespace velk::cli {
namespace {

using args::ArgSpec;
using args::PossibleValue;
using args::RecordArgs;
using args::SubcommandArgs;
using args::ValueKind;

// --- velk eval

const RecordArgs<EvalRunArgs>& eval_run_args() {
  static const auto table =
      RecordArgs<EvalRunArgs>()
          .field<&EvalRunArgs::eval>({.id = "eval",
                                      .value_name = "PATH",
                                      .required = true,
                                      .help = "Verifier card filesystem path whose implementation is `eval`"})
          .field<&EvalRunArgs::records>({.id = "records",
                                         .kind = ValueKind::Path,
                                         .value_name = "PATH",
                                         .required = true,
                                         .help = "JSONL file of pre-collected EvalRecordObservation rows"})
          .field<&EvalRunArgs::subject>({.id = "subject",
                                         .kind = ValueKind::CardRef,
                                         .value_name = "CARD_REF",
                                         .required = true,
                                         .help = "Card that emitted the pre-collected records"})
          .field<&EvalRunArgs::judge_mock>(
              {.id = "judge_mock",
               .kind = ValueKind::Flag,
               .default_value = "false",
               .help = "Use a deterministic judge invoker (all LLM judge tasks return passed: true; results do "
                       "not reflect real judge behavior)"})
          .field<&EvalRunArgs::baseline>({.id = "baseline",
                                          .kind = ValueKind::Path,
                                          .value_name = "PATH",
                                          .help = "Baseline EvalResults JSON for comparison"})
          .field<&EvalRunArgs::out>({.id = "out",
                                     .kind = ValueKind::Path,
                                     .value_name = "DIR",
                                     .env = "VELK_EVAL_OUT",
                                     .help = "Directory for local output artifacts"})
          .field<&EvalRunArgs::fail_on_gate>({.id = "fail_on_gate",
                                              .kind = ValueKind::Flag,
                                              .default_value = "false",
                                              .help = "Exit non-zero when the local pass gate fails"});
  return table;
}

// --- velk mcp and velk server

constexpr PossibleValue kMcpHosts[] = {
    {"codex", "OpenAI Codex CLI and IDE extension, which share one configuration"},
    {"claude-code", "Anthropic Claude Code, user scope"},
    {"copilot-cli", "GitHub Copilot CLI"},
    {"vscode", "GitHub Copilot in VS Code, user profile"},
    {"cursor", "Cursor, global scope"},
    {"pi", "Pi coding agent, user scope"},
    {"hermes", "Nous Research Hermes Agent, active profile"},
};

constexpr ArgSpec mcp_hosts_option(std::string_view help) {
  return {
      .id = "hosts", .kind = ValueKind::Choice, .flag = "host", .repeated = true, .choices = kMcpHosts, .help = help};
}

const RecordArgs<InstallArgs>& mcp_install_args() {
  static const auto table =
      RecordArgs<InstallArgs>()
          .field<&InstallArgs::hosts>(
              mcp_hosts_option("Host to connect; repeat for several. Required when stdin is not a terminal, so a "
                               "script never configures a host implicitly"))
          .field<&InstallArgs::server>({.id = "server",
                                        .help = "Velk server the host connects to, retained in the host's launch "
                                                "command. Omitted, the host follows the global client endpoint"});
  return table;
}

const RecordArgs<ProxyArgs>& mcp_proxy_args() {
  static const auto table = RecordArgs<ProxyArgs>().field<&ProxyArgs::server>(
      {.id = "server", .help = "Velk server to proxy to. Omitted, the global client endpoint is used"});
  return table;
}

const RecordArgs<DevArgs>& server_dev_args() {
  static const auto table =
      RecordArgs<DevArgs>()
          .field<&DevArgs::tenant>({.id = "tenant",
                                    .kind = ValueKind::TenantSlug,
                                    .required = true,
                                    .help = "Tenant to provision on first use; an active tenant is never reissued"})
          .field<&DevArgs::hosts>(
              mcp_hosts_option("Detected MCP hosts to connect; repeat to select several. Interactive runs offer "
                               "detected hosts when omitted; scripts select none implicitly"));
  return table;
}

// --- velk query

constexpr PossibleValue kQueryOutputFormats[] = {
    {"jsonl", "Emit one JSON object per result row"},
    {"arrow", "Emit one valid Arrow IPC stream"},
};

}  // namespace

const SubcommandArgs<EvalCommand>& eval_commands() {
  static const auto table = SubcommandArgs<EvalCommand>().record<EvalVerb::Run>(
      "run", "Score pre-collected records against an Eval-backed Verifier card", eval_run_args());
  return table;
}

const RecordArgs<QueryCommand>& query_args() {
  static const auto table =
      RecordArgs<QueryCommand>()
          .field<&QueryCommand::server>({.id = "server", .env = kServerUrlEnv, .help = kAmbientServerHelp})
          .field<&QueryCommand::sql>({.id = "sql", .help = "SELECT-only SQL text"})
          .field<&QueryCommand::file>(
              {.id = "file", .kind = ValueKind::Path, .help = "Bounded UTF-8 file containing SELECT-only SQL"})
          .field<&QueryCommand::format>({.id = "format",
                                         .kind = ValueKind::Choice,
                                         .default_value = "jsonl",
                                         .choices = kQueryOutputFormats,
                                         .help = "Row output encoding written to stdout"})
          .group({.name = "query_input", .members = {"sql", "file"}, .required = true, .multiple = false});
  return table;
}

const SubcommandArgs<McpCommand>& mcp_commands() {
  static const auto table =
      SubcommandArgs<McpCommand>()
          .record<McpVerb::Install>("install",
                                    "Connect detected MCP hosts (Codex, Claude Code, Copilot CLI, VS Code, Cursor, Pi, "
                                    "Hermes Agent) to Velk. Interactive runs offer a multi-select; scripts pass --host",
                                    mcp_install_args())
          .record<McpVerb::Proxy>("proxy",
                                  "Serve Velk's MCP tools over stdio for a host, authenticating with the ordinary "
                                  "Velk client credentials. Hosts launch this; `install` writes it",
                                  mcp_proxy_args());
  return table;
}

const SubcommandArgs<ServerCommand>& server_commands() {
  static const auto table =
      SubcommandArgs<ServerCommand>()
          .bare<ServerVerb::Install>("install",
                                     "Install, or update to, the newest stable official server release for this host "
                                     "after verifying its signature and digest")
          .record<ServerVerb::Dev>("dev",
                                   "Migrate, start, and configure an installed local server; keep it in the foreground "
                                   "until interrupted. PostgreSQL is supplied externally",
                                   server_dev_args());
  return table;
}

}  // namespace velk::cli

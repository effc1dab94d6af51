#include "cli/server_dev_run.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <asio/experimental/awaitable_operators.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/posix/stream_descriptor.hpp>
#include <asio/redirect_error.hpp>
#include <chrono>
#include <exception>
#include <iostream>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "base/text/utf8_check.hpp"
#include "cli/commands/cli_client.hpp"
#include "cli/commands/provisioned_tenant.hpp"
#include "cli/error/cli_error.hpp"
#include "cli/local_server/memory_size.hpp"
#include "cli/local_server/setup_response.hpp"
#include "cli/mcp_hosts/host_selection.hpp"
#include "cli/mcp_hosts/mcp_host_context.hpp"
#include "cli/mcp_hosts/mcp_install_command.hpp"
#include "client/config/client_config.hpp"
#include "client/config/global_config.hpp"
#include "client/error/client_error.hpp"
#include "client/home/config_home.hpp"
#include "client/home/env_source.hpp"
#include "client/registry/cards_handle.hpp"
#include "client/velk_client.hpp"
#include "net/http/http_error.hpp"
#include "net/http/shared_http_client.hpp"

namespace velk::cli {
namespace {

using namespace asio::experimental::awaitable_operators;
using Clock = std::chrono::steady_clock;

constexpr int kListenBacklog = 128;
constexpr std::chrono::seconds kReadinessRequestTimeout{2};
constexpr std::chrono::seconds kReadinessDeadline{120};
constexpr std::chrono::milliseconds kReadinessPause{100};

CliError dev_failed(std::string stage, std::string guidance) {
  return CliError(CliErrorKind::ServerDev, {std::move(stage), std::move(guidance)});
}

CliError server_exited() {
  return dev_failed("server exit",
                    "the foreground server exited; rerun with the same tenant and configuration directory");
}

CliError server_wait_failed() {
  return dev_failed("server exit", "rerun; saved client configuration and committed server state remain");
}

void write_stdout(std::string_view text) { std::cout << text << std::flush; }

// The listener that holds the server port until the server is started.
asio::ip::tcp::acceptor hold_server_port(const asio::any_io_executor& executor, const LoopbackAddress& bind) {
  asio::ip::tcp::acceptor acceptor(executor);
  try {
    asio::ip::address address = asio::ip::make_address(bind.host);
    if (bind.ipv6 && bind.zone) {
      asio::ip::address_v6 scoped = address.to_v6();
      scoped.scope_id(*bind.zone);
      address = scoped;
    }
    const asio::ip::tcp::endpoint endpoint(address, bind.port);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen(kListenBacklog);
  } catch (const std::system_error&) {
    throw dev_failed(
        "listener",
        "VELK_SERVER_BIND is occupied or unavailable; stop the other listener or choose another loopback port");
  }
  return acceptor;
}

std::optional<std::string> memory_limit_to_pass() {
  if (client::EnvSource::process().get("VELK_GANDREL_MEMORY_LIMIT_BYTES")) return std::nullopt;
  std::optional<std::string> bytes = machine_memory_bytes();
  if (!bytes) throw dev_failed("memory", "set VELK_GANDREL_MEMORY_LIMIT_BYTES to this machine's usable memory");
  return bytes;
}

// The installed server with the step's arguments; its digest is checked
// before every start.
ChildProcess start_server_program(const DevServerPlan& plan, std::vector<std::string> arguments, bool capture_output) {
  check_server_digest(plan.installed.version_dir);
  DevServerCommand command = dev_server_command(plan);
  return ChildProcess(ChildLaunch{.program = std::move(command.program),
                                  .arguments = std::move(arguments),
                                  .environment = std::move(command.environment),
                                  .capture_output = capture_output});
}

struct CapturedRun {
  net::SensitiveText output;
  int exit_status = -1;
};

// Runs one step of the server program to its end, its output captured.
// Throws std::system_error when it cannot be started or waited for.
runtime::Task<CapturedRun> run_captured(const DevServerPlan& plan, std::vector<std::string> arguments) {
  ChildProcess step = start_server_program(plan, std::move(arguments), true);
  CapturedRun run;
  run.output = co_await step.read_output();
  run.exit_status = co_await step.wait();
  co_return run;
}

runtime::Task<void> migrate(const DevServerPlan& plan) {
  write_stdout("Migrating the installed Velk server " + semver_text(plan.installed.version) + ".\n");
  std::optional<CapturedRun> run;
  try {
    std::vector<std::string> arguments{"migrate"};
    run = co_await run_captured(plan, std::move(arguments));
  } catch (const std::system_error&) {
    throw dev_failed("migration", "check the installed binary and database connectivity, then rerun");
  }
  if (run->exit_status != 0) {
    throw dev_failed("migration",
                     "check database connectivity and that the ordinary migration login owns the database objects; "
                     "migrations may have committed and are safe to rerun");
  }
}

void start_foreground_server(const DevServerPlan& plan, DevServerSlot& slot) {
  try {
    slot.emplace(start_server_program(plan, {}, false));
  } catch (const std::system_error&) {
    throw dev_failed("startup", "check the installed server and listener availability, then rerun");
  }
}

runtime::Task<void> await_readiness(const DevServerPlan& plan, ChildProcess& server) {
  std::shared_ptr<net::HttpClient> http;
  try {
    http = net::shared_http_client(net::HttpClientOptions{});
  } catch (const net::HttpError&) {
    throw dev_failed("readiness", "check local HTTP connectivity and rerun");
  }
  const Clock::time_point deadline = Clock::now() + kReadinessDeadline;
  while (Clock::now() < deadline) {
    std::optional<int> ended;
    try {
      ended = server.try_wait();
    } catch (const std::system_error&) {
      throw dev_failed("readiness", "the server could not be observed; rerun");
    }
    if (ended) {
      throw dev_failed("readiness", "the server exited before readiness; inspect its redacted diagnostics and rerun");
    }
    net::HttpRequest request;
    request.url = plan.server_url + "/readyz";
    request.timeout = kReadinessRequestTimeout;
    request.connect_timeout = kReadinessRequestTimeout;
    try {
      const net::HttpResponse response = co_await http->send(std::move(request));
      if (response.status >= 200 && response.status <= 299) co_return;
    } catch (const net::HttpError&) {
      // Not listening yet.
    }
    co_await runtime::sleep_for(kReadinessPause);
  }
  throw dev_failed("readiness",
                   "the server did not become ready within two minutes; inspect its diagnostics and rerun");
}

// The lines of the setup output, a carriage return before each line feed
// dropped.
std::vector<std::string_view> output_lines(std::string_view output) {
  std::vector<std::string_view> lines;
  while (!output.empty()) {
    const std::size_t end = output.find('\n');
    std::string_view line = output.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    output.remove_prefix(end + 1);
  }
  return lines;
}

// Shows the platform root credential on the controlling terminal, and
// nowhere else.
void disclose_root_credential(std::string_view output) {
  std::optional<std::string_view> credential;
  for (const std::string_view line : output_lines(output)) {
    if (line.size() >= kPlatformRootCredentialPrefix.size() &&
        line.substr(0, kPlatformRootCredentialPrefix.size()) == kPlatformRootCredentialPrefix) {
      credential = line;
      break;
    }
  }
  if (!credential) return;
  const int terminal = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) {
    std::cerr << "Platform root initialized. No invoking terminal was available for disclosure; use velk-server "
                 "recover-root when platform administration is needed.\n"
              << std::flush;
    return;
  }
  const net::SensitiveText message("Platform administrative credential (store securely):\n" + std::string(*credential) +
                                   "\n");
  std::string_view rest = message.view();
  bool written = true;
  while (!rest.empty() && written) {
    const ssize_t count = ::write(terminal, rest.data(), rest.size());
    if (count < 0 && errno == EINTR) continue;
    written = count > 0;
    if (written) rest.remove_prefix(static_cast<std::size_t>(count));
  }
  ::close(terminal);
  if (!written) {
    std::cerr << "Platform root initialized, but its credential could not be delivered to the terminal; use "
                 "velk-server recover-root when platform administration is needed.\n"
              << std::flush;
  }
}

runtime::Task<SetupResponse> set_up_tenant(const DevServerPlan& plan, const std::string& tenant) {
  std::optional<CapturedRun> run;
  try {
    std::vector<std::string> arguments{"setup", "--tenant", tenant, "--server", plan.server_url};
    run = co_await run_captured(plan, std::move(arguments));
  } catch (const std::system_error&) {
    throw dev_failed("setup", "rerun with the same tenant; committed setup remains in the database");
  }
  const std::string_view output = run->output.view();
  if (text::find_utf8_error(output)) {
    throw dev_failed("setup response",
                     "the installed server returned invalid output; check its compatible release before rerunning");
  }
  disclose_root_credential(output);
  if (run->exit_status != 0) {
    throw dev_failed("setup",
                     "the platform root or tenant may already exist; rerun with VELK_PLATFORM_CREDENTIAL if the root "
                     "exists and the tenant does not; recover-root restores lost platform access");
  }
  co_return read_setup_response(output);
}

BindAddress grpc_bind_of(const LoopbackAddress& address) {
  return BindAddress{.host = address.host, .port = address.port};
}

// Builds the client a fresh process would from the saved configuration
// alone.
client::VelkClient fresh_client() {
  const std::optional<std::filesystem::path> home = client::resolve_config_home(client::EnvSource::process());
  if (!home) throw dev_failed("local persistence", "set VELK_CONFIG_HOME, XDG_CONFIG_HOME, or HOME");
  const client::EnvSource saved_only = client::EnvSource::fixed({{"VELK_CONFIG_HOME", home->string()}});
  client::GlobalConfig config;
  try {
    config = client::load_global_config(saved_only);
  } catch (const client::ClientError& error) {
    throw cli_error_from_client_error(error);
  }
  try {
    return client::build_client(
        client::resolve_client_config(saved_only, config.client.value_or(client::ClientSection{}), std::nullopt));
  } catch (const client::ClientError&) {
    throw dev_failed("saved credential",
                     "the active tenant has no usable saved credential or its configuration selects another identity; "
                     "restore its key, correct the selector, or explicitly recover tenant administration through the "
                     "platform");
  }
}

// Proves that the saved credential works against the ready server: a token,
// then one page of the card registry's listing, which is discarded.
runtime::Task<void> prove_saved_credential() {
  const client::VelkClient client = fresh_client();
  try {
    const net::SensitiveText token = co_await client::client_access_token(client);
  } catch (const std::exception&) {
    throw dev_failed("saved credential",
                     "the tenant is active but its saved key is missing, invalid, or expired; restore that key or "
                     "explicitly recover tenant administration through the platform");
  }
  try {
    const client::Cards cards = co_await client::cards_connect(client);
    const client::ListCardsQuery first_page;
    const client::ListCardsResponse listed = co_await cards.list(first_page);
  } catch (const std::exception&) {
    throw dev_failed(
        "saved credential",
        "the ready server refused a fresh client's saved credential; restore the requested tenant's key or "
        "explicitly recover its administration");
  }
}

CliError terminal_read_failed(std::string text) { return CliError(CliErrorKind::Io, {std::move(text)}); }

// One line typed on the terminal of standard input, read a byte at a time
// without blocking the runtime.
runtime::Task<std::string> read_terminal_line() {
  const char* name = ::ttyname(STDIN_FILENO);
  const int fd = name == nullptr ? -1 : ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw terminal_read_failed("failed to read standard input");
  const auto executor = co_await asio::this_coro::executor;
  asio::posix::stream_descriptor terminal(executor, fd);
  std::string line;
  char byte = 0;
  for (;;) {
    std::error_code error;
    const auto piece = asio::buffer(&byte, 1);
    auto token = asio::redirect_error(asio::use_awaitable, error);
    const std::size_t count = co_await terminal.async_read_some(piece, token);
    if (error == asio::error::eof || (!error && count == 0))
      throw terminal_read_failed("no host selection was entered");
    if (error) throw terminal_read_failed("failed to read standard input");
    if (byte == '\n') break;
    line.push_back(byte);
  }
  if (const std::optional<text::Utf8Error> bad = text::find_utf8_error(line)) {
    throw terminal_read_failed("stream did not contain valid UTF-8: " + text::utf8_error_text(*bad));
  }
  co_return line;
}

// The menu of detected hosts until an answer reads; empty for none.
runtime::Task<std::vector<McpHostKind>> ask_for_dev_hosts(std::vector<McpHostKind> detected) {
  write_stdout(host_menu_text(detected));
  for (;;) {
    write_stdout(kHostMenuQuestion);
    const std::string line = co_await read_terminal_line();
    if (std::optional<std::vector<McpHostKind>> chosen = parse_host_selection(line, detected)) {
      co_return std::move(*chosen);
    }
    write_stdout(host_menu_retry_text(detected.size()));
  }
}

using HostAnswer = std::variant<std::vector<McpHostKind>, std::exception_ptr>;

runtime::Task<HostAnswer> answer_of(std::vector<McpHostKind> detected) {
  try {
    co_return HostAnswer(co_await ask_for_dev_hosts(std::move(detected)));
  } catch (...) {
    co_return HostAnswer(std::current_exception());
  }
}

// The server's end while the menu waits: 0 when it exited, -1 when it
// could not be waited for.
runtime::Task<int> server_end_during_prompt(ChildProcess& server) {
  try {
    co_await server.wait();
  } catch (const std::system_error&) {
    co_return -1;
  }
  co_return 0;
}

// The hosts asked for, or those chosen on the menu while the server is
// watched; empty for none.
runtime::Task<std::vector<McpHostKind>> hosts_to_connect(const DevArgs& args, ChildProcess& server) {
  if (!args.hosts.empty()) co_return args.hosts;
  const McpHostContext context = build_mcp_host_context(std::nullopt, client::EnvSource::process());
  std::vector<McpHostKind> detected = detect_mcp_hosts(context);
  if (::isatty(STDIN_FILENO) != 1 || detected.empty()) {
    write_stdout("MCP setup skipped; connect a host later with velk mcp install.\n");
    co_return std::vector<McpHostKind>{};
  }
  runtime::Task<HostAnswer> answer = answer_of(std::move(detected));
  runtime::Task<int> server_end = server_end_during_prompt(server);
  auto race = std::move(answer) || std::move(server_end);
  // The operator flattens the answer: hosts, failure, or the server's end.
  std::variant<std::vector<McpHostKind>, std::exception_ptr, int> first = co_await std::move(race);
  if (const int* end = std::get_if<int>(&first)) throw *end == 0 ? server_exited() : server_wait_failed();
  if (const auto* failure = std::get_if<std::exception_ptr>(&first)) std::rethrow_exception(*failure);
  std::vector<McpHostKind> hosts = std::get<std::vector<McpHostKind>>(std::move(first));
  if (hosts.empty()) write_stdout("No host selected; nothing changed.\n");
  co_return hosts;
}

runtime::Task<void> connect_mcp_hosts(const DevServerPlan& plan, const DevArgs& args, bool already_configured,
                                      ChildProcess& server) {
  if (already_configured && args.hosts.empty()) co_return;
  const std::vector<McpHostKind> hosts = co_await hosts_to_connect(args, server);
  if (!hosts.empty()) choose_mcp_hosts(hosts, plan.server_url);
}

}  // namespace

runtime::Task<void> run_local_server(DevServerPlan plan, const DevArgs& args, bool already_configured,
                                     DevServerSlot& slot) {
  const auto executor = co_await asio::this_coro::executor;
  {
    const asio::ip::tcp::acceptor held_port = hold_server_port(executor, plan.server_bind);
    plan.memory_limit = memory_limit_to_pass();
    co_await migrate(plan);
  }
  start_foreground_server(plan, slot);
  ChildProcess& server = *slot;
  co_await await_readiness(plan, server);

  {
    SetupResponse setup = co_await set_up_tenant(plan, args.tenant);
    const ProvisionedTenant provisioned{.tenant_id = setup.tenant_id,
                                        .admin_credential = std::move(setup.admin_credential)};
    persist_provisioned_tenant(provisioned, args.tenant, plan.server_url, grpc_bind_of(plan.grpc_bind));
  }
  co_await prove_saved_credential();
  co_await connect_mcp_hosts(plan, args, already_configured, server);

  write_stdout("Local Velk ready at " + plan.server_url + " for tenant " + args.tenant +
               ". The saved endpoint and credential are available to fresh clients; press Ctrl-C to stop.\n");
  try {
    co_await server.wait();
  } catch (const std::system_error&) {
    throw server_wait_failed();
  }
  throw server_exited();
}

}  // namespace velk::cli

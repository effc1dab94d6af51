#include "cli/server_dev_command.hpp"

#include <signal.h>

#include <algorithm>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/steady_timer.hpp>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <variant>

#include "base/runtime/interrupt_signals.hpp"
#include "base/text/utf8_check.hpp"
#include "cli/commands/cli_client.hpp"
#include "cli/commands/dev_local_config.hpp"
#include "cli/commands/server_install_command.hpp"
#include "cli/error/cli_error.hpp"
#include "cli/interrupt/interruptible_command.hpp"
#include "cli/local_server/bind_address.hpp"
#include "cli/local_server/sealing_key.hpp"
#include "cli/server_dev_run.hpp"
#include "client/home/env_source.hpp"
#include "net/http/url_parts.hpp"

namespace velk::cli {
namespace {

using namespace asio::experimental::awaitable_operators;

constexpr std::chrono::seconds kDrainDeadline{45};

// What ended a race against the interrupt: nothing for the interrupt, else
// the failure of the interrupt listener.
using Interrupt = std::optional<std::exception_ptr>;
// The other branch's end: its value, or its failure.
template <class T>
using Outcome = std::variant<T, std::exception_ptr>;

// Listens for SIGINT and SIGTERM from before the installation until the
// command ends: a signal that arrives while nothing waits for it is kept for
// the next wait, and never ends the process unhandled.
runtime::InterruptSignals listen_for_interrupts(const asio::any_io_executor& executor) {
  try {
    return runtime::InterruptSignals(executor);
  } catch (const std::system_error& failure) {
    throw CliError(CliErrorKind::Io, {std::string("the interrupt listener failed: ") + failure.what()});
  }
}

runtime::Task<Interrupt> interrupt(runtime::InterruptSignals& signals) {
  try {
    co_await signals.wait();
  } catch (...) {
    co_return Interrupt(std::current_exception());
  }
  co_return Interrupt();
}

CliError interrupt_listener_failed(const std::exception_ptr& failure) {
  std::string detail = "the interrupt listener failed";
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    detail += std::string(": ") + error.what();
  } catch (...) {
    // The detail stays general.
  }
  return CliError(CliErrorKind::Io, {std::move(detail)});
}

// VELK_DATABASE_URL may carry a password: its copy is zeroed once checked.
void check_database_url() {
  const char* value = std::getenv("VELK_DATABASE_URL");
  net::SensitiveText url(value == nullptr || text::find_utf8_error(value) ? "" : value);
  std::optional<net::UrlParts> parts;
  if (!url.view().empty()) parts = net::parse_absolute_url(url.view());
  const bool postgres = parts && (parts->scheme == "postgresql" || parts->scheme == "postgres");
  if (parts) std::fill(parts->host.begin(), parts->host.end(), '\0');
  if (!postgres) {
    throw CliError(CliErrorKind::ServerDev, {"input",
                                             "set VELK_DATABASE_URL to an externally managed PostgreSQL database; the "
                                             "migration login must own its objects"});
  }
}

runtime::Task<Outcome<InstalledServer>> install_outcome(const ReleaseInstaller& installer) {
  try {
    co_return Outcome<InstalledServer>(co_await install_newest_release(installer));
  } catch (...) {
    co_return Outcome<InstalledServer>(std::current_exception());
  }
}

// The release `current` names, or the newest one installed now; nothing
// when interrupted first.
runtime::Task<std::optional<InstalledServer>> installed_release(const ReleaseInstaller& installer,
                                                                runtime::InterruptSignals& signals) {
  if (std::optional<InstalledServer> installed = installed_server_version(installer.server_home)) {
    co_return installed;
  }
  runtime::Task<Interrupt> interrupted = interrupt(signals);
  runtime::Task<Outcome<InstalledServer>> install = install_outcome(installer);
  auto race = std::move(interrupted) || std::move(install);
  std::variant<Interrupt, Outcome<InstalledServer>> first = co_await std::move(race);
  if (const Interrupt* signal = std::get_if<Interrupt>(&first)) {
    std::cerr << "Local installation stopped; rerun the same command.\n" << std::flush;
    if (signal->has_value()) throw interrupt_listener_failed(**signal);
    co_return std::nullopt;
  }
  Outcome<InstalledServer> installed = std::get<Outcome<InstalledServer>>(std::move(first));
  if (auto* failure = std::get_if<std::exception_ptr>(&installed)) std::rethrow_exception(*failure);
  co_return std::get<InstalledServer>(std::move(installed));
}

// The local run's failure: it never ends otherwise.
runtime::Task<std::exception_ptr> run_failure_of(DevServerPlan plan, const DevArgs& args, bool configured,
                                                 DevServerSlot& slot) {
  try {
    co_await run_local_server(std::move(plan), args, configured, slot);
  } catch (...) {
    co_return std::current_exception();
  }
  co_return std::make_exception_ptr(CliError(
      CliErrorKind::ServerDev,
      {"server exit", "the foreground server exited; rerun with the same tenant and configuration directory"}));
}

CliError shutdown_failed(std::string guidance) {
  return CliError(CliErrorKind::ServerDev, {"shutdown", std::move(guidance)});
}

void kill_remaining(ChildProcess& server) {
  try {
    server.kill_and_reap();
  } catch (const std::system_error&) {
    throw shutdown_failed("stop the remaining server before rerunning");
  }
}

runtime::Task<std::optional<std::exception_ptr>> server_end(ChildProcess& server) {
  try {
    co_await server.wait();
  } catch (...) {
    co_return std::current_exception();
  }
  co_return std::nullopt;
}

runtime::Task<void> drain_deadline() { co_await runtime::sleep_for(kDrainDeadline); }

// Asks the server to stop and waits for it within the drain deadline.
runtime::Task<void> stop_server(DevServerSlot& slot) {
  if (!slot) co_return;
  ChildProcess& server = *slot;
  if (!server.reaped() && ::kill(server.pid(), SIGTERM) != 0) {
    std::optional<int> ended;
    try {
      ended = server.try_wait();
    } catch (const std::system_error&) {
      throw shutdown_failed("the server could not be observed");
    }
    if (!ended) kill_remaining(server);
  }
  runtime::Task<std::optional<std::exception_ptr>> ended = server_end(server);
  runtime::Task<void> deadline = drain_deadline();
  auto race = std::move(ended) || std::move(deadline);
  std::variant<std::optional<std::exception_ptr>, std::monostate> first = co_await std::move(race);
  if (const auto* end = std::get_if<std::optional<std::exception_ptr>>(&first)) {
    if (end->has_value()) throw shutdown_failed("the server could not be reaped; stop it before rerunning");
    co_return;
  }
  kill_remaining(server);
  throw shutdown_failed("the server exceeded its drain deadline and was killed; rerun with the same configuration");
}

}  // namespace

runtime::Task<std::uint8_t> run_server_dev(DevArgs args) {
  check_database_url();
  const LoopbackAddress server_bind = read_loopback_bind_address(
      "VELK_SERVER_BIND", "127.0.0.1:8080", "VELK_SERVER_BIND must be a loopback socket address with a nonzero port");
  const LoopbackAddress grpc_bind = read_loopback_bind_address(
      "VELK_GRPC_BIND", "127.0.0.1:50051", "VELK_GRPC_BIND must be a loopback socket address with a nonzero port");
  const std::string server_url = "http://" + format_socket_address(server_bind);
  const bool configured = check_local_config_for_dev(args.tenant, server_url);
  const ReleaseInstaller installer = new_release_installer(client::EnvSource::process());

  const auto executor = co_await asio::this_coro::executor;
  runtime::InterruptSignals signals = listen_for_interrupts(executor);
  std::optional<InstalledServer> installed = co_await installed_release(installer, signals);
  if (!installed) co_return kInterruptedExitStatus;
  std::optional<std::filesystem::path> sealing_key = load_or_create_sealing_key(cli_config_home());
  DevServerPlan plan = prepare_dev_server_launch(std::move(*installed), server_bind, grpc_bind, std::move(sealing_key));

  DevServerSlot slot;
  runtime::Task<Interrupt> interrupted = interrupt(signals);
  runtime::Task<std::exception_ptr> run = run_failure_of(std::move(plan), args, configured, slot);
  auto race = std::move(interrupted) || std::move(run);
  std::variant<Interrupt, std::exception_ptr> first = co_await std::move(race);

  std::optional<CliError> provisional;
  std::exception_ptr run_failure;
  if (const Interrupt* signal = std::get_if<Interrupt>(&first)) {
    std::cerr << "Local startup stopped. Committed setup steps remain; rerun the same command. An active tenant's "
                 "key is never reissued.\n"
              << std::flush;
    if (signal->has_value()) provisional = interrupt_listener_failed(**signal);
  } else {
    run_failure = std::get<std::exception_ptr>(first);
  }
  co_await stop_server(slot);
  if (provisional) throw *provisional;
  if (run_failure) std::rethrow_exception(run_failure);
  co_return kInterruptedExitStatus;
}

}  // namespace velk::cli

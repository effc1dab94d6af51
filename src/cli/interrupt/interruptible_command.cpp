#include "cli/interrupt/interruptible_command.hpp"

#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "base/runtime/interrupt_signals.hpp"
#include "cli/error/cli_error.hpp"

namespace velk::cli {

runtime::Task<std::uint8_t> run_interruptible(runtime::Task<std::uint8_t> body) {
  std::optional<runtime::InterruptSignals> signals;
  try {
    signals.emplace(co_await asio::this_coro::executor);
  } catch (const std::system_error& failure) {
    throw CliError(CliErrorKind::Io, {std::string("the interrupt listener failed: ") + failure.what()});
  }
  const std::optional<std::uint8_t> status = co_await runtime::run_until_interrupted(*signals, std::move(body));
  co_return status.value_or(kInterruptedExitStatus);
}

}  // namespace velk::cli

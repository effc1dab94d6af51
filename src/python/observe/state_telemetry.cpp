#include "python/observe/state_telemetry.hpp"

#include <exception>
#include <utility>

#include "gandrel/observe/provider_flush.hpp"
#include "gandrel/observe/telemetry_lifecycle.hpp"
#include "python/runtime/run_blocking.hpp"
#include "python/runtime/tracer_flush.hpp"
#include "spec/error/catalogue_failure.hpp"

namespace velk::python {
namespace {

std::optional<gandrel::observe::ProviderFlushFailure> provider_flush(const OnceCell<Ref>& tracer_provider) {
  std::optional<TracerFlushError> failed = flush_tracer_provider(tracer_provider);
  if (!failed) return std::nullopt;
  return gandrel::observe::ProviderFlushFailure{std::move(failed->message), failed->timed_out};
}

// The provider flush, then the drain; the merged outcome raised.
void flush_then_drain(const OnceCell<Ref>& tracer_provider, runtime::Task<void> drain) {
  const std::optional<gandrel::observe::ProviderFlushFailure> provider = provider_flush(tracer_provider);
  if (!provider) {
    run_blocking_traced(std::move(drain));
    return;
  }
  std::optional<spec::VelkError> native;
  try {
    run_blocking_traced(std::move(drain));
  } catch (const spec::CatalogueFailure& failure) {
    native = failure.to_velk_error();
  }
  throw *gandrel::observe::merge_provider_flush(provider, std::move(native));
}

}  // namespace

void state_start_gandrel(const client::VelkState& state, std::optional<gandrel::TableConfig> table,
                         std::optional<std::uint64_t> client_byte_limit_bytes) {
  run_blocking_traced(gandrel::observe::start_state_gandrel(
      state, std::move(table), gandrel::observe::state_writer_settings(client_byte_limit_bytes)));
}

void state_flush(const client::VelkState& state, const OnceCell<Ref>& tracer_provider) {
  flush_then_drain(tracer_provider, gandrel::observe::flush_state_gandrel(state));
}

void state_shutdown(const client::VelkState& state, const OnceCell<Ref>& tracer_provider) {
  flush_then_drain(tracer_provider, gandrel::observe::shutdown_state_gandrel(state));
}

}  // namespace velk::python

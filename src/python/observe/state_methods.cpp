#include "python/observe/state_methods.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "python/binding/binding.hpp"
#include "python/gandrel/table_config_class.hpp"
#include "python/observe/run_class.hpp"
#include "python/observe/state_telemetry.hpp"
#include "python/state/velk_state_class.hpp"

namespace velk::python {
namespace {

Ref state_run(const VelkStateObject& object, std::optional<std::string> alias) { return open_run(object.state, alias); }

void state_start_gandrel_method(const VelkStateObject& object, const TableConfigObject* table,
                                std::optional<std::uint64_t> client_byte_limit_bytes) {
  std::optional<gandrel::TableConfig> config;
  if (table != nullptr) config = table->config;
  state_start_gandrel(object.state, std::move(config), client_byte_limit_bytes);
}

void state_flush_method(const VelkStateObject& object) { state_flush(object.state, *object.tracer_provider); }

void state_shutdown_method(const VelkStateObject& object) { state_shutdown(object.state, *object.tracer_provider); }

}  // namespace

void add_velk_state_observation_methods() {
  static const std::vector<MethodEntry> methods{
      instance_method<VelkStateObject, "run(alias=None) -> velk._velk.observe.Run", &state_run>(
          "Open a local run: an immutable view of a new invocation scoped to `alias` (the root Service Card under "
          "the alias \"root\" when None), with a fresh run_id. No network call, no server-side run."),
      instance_method<VelkStateObject, "start_gandrel(table=None, client_byte_limit_bytes=None)",
                      &state_start_gandrel_method>(
          "Connect this state's one Gandrel writer (bound to `table` when given, with a byte budget of 256 MiB "
          "unless `client_byte_limit_bytes` says otherwise) and check both fixed observation tables; once per "
          "state, before any observation."),
      instance_method<VelkStateObject, "flush()", &state_flush_method>(
          "Flush the tracer provider that `start_telemetry` installed, then drain every row the writer holds; "
          "the writer stays open."),
      instance_method<VelkStateObject, "shutdown()", &state_shutdown_method>(
          "Flush the tracer provider that `start_telemetry` installed, then drain the writer for the last time "
          "and close this state to writes; a second call does nothing."),
  };
  add_methods_to_class(type_object<VelkStateObject>(), methods);
}

}  // namespace velk::python

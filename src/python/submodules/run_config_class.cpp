#include "python/submodules/run_config_class.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "python/submodules/submodules.hpp"

namespace velk::python {
namespace {

constexpr std::int64_t kRunConfigNanosPerMilli = 1'000'000;

// Whole milliseconds beyond about 292 years do not fit and are refused
// rather than cut short.
std::optional<std::chrono::nanoseconds> run_config_timeout(std::optional<std::uint64_t> milliseconds) {
  if (!milliseconds) return std::nullopt;
  std::optional<std::chrono::nanoseconds> timeout = agent::run_timeout_from_milliseconds(*milliseconds);
  if (!timeout) throw PythonError::with_message(PyExc_OverflowError, "number too large to fit in target type");
  return timeout;
}

// Whole milliseconds of the time-out, none when unset or below zero.
std::optional<std::uint64_t> run_config_timeout_ms(const agent::RunConfig& config) {
  if (!config.timeout || config.timeout->count() < 0) return std::nullopt;
  return static_cast<std::uint64_t>(config.timeout->count() / kRunConfigNanosPerMilli);
}

// The three optional limits are converted here, in keyword order; only a
// left-out `tool_concurrency_cap` gives 8, None leaves it unset.
agent::RunConfig make_run_config(std::uint32_t max_iterations, PyObject* tool_concurrency_cap,
                                 PyObject* session_recent_limit, PyObject* timeout_ms) {
  agent::RunConfig config;
  config.max_iterations = max_iterations;
  if (tool_concurrency_cap != nullptr) {
    config.tool_concurrency_cap =
        extract_argument<std::optional<std::uint64_t>>(tool_concurrency_cap, "tool_concurrency_cap");
  }
  config.session_recent_limit =
      extract_argument<std::optional<std::uint64_t>>(session_recent_limit, "session_recent_limit");
  config.timeout = run_config_timeout(extract_argument<std::optional<std::uint64_t>>(timeout_ms, "timeout_ms"));
  return config;
}

std::uint32_t run_config_max_iterations(const agent::RunConfig& config) { return config.max_iterations; }

std::optional<std::uint64_t> run_config_tool_concurrency_cap(const agent::RunConfig& config) {
  return config.tool_concurrency_cap;
}

std::optional<std::uint64_t> run_config_session_recent_limit(const agent::RunConfig& config) {
  return config.session_recent_limit;
}

std::string run_config_optional_text(const std::optional<std::uint64_t>& value) {
  return value ? "Some(" + std::to_string(*value) + ")" : "None";
}

std::string run_config_repr(const agent::RunConfig& config) {
  return "RunConfig(max_iterations=" + std::to_string(config.max_iterations) +
         ", tool_concurrency_cap=" + run_config_optional_text(config.tool_concurrency_cap) +
         ", session_recent_limit=" + run_config_optional_text(config.session_recent_limit) +
         ", timeout_ms=" + run_config_optional_text(run_config_timeout_ms(config)) + ")";
}

}  // namespace

template <>
const ClassSpec& class_spec<agent::RunConfig>() {
  static const ClassSpec spec =
      ClassBuilder<agent::RunConfig>("RunConfig", "velk.agent", "Configuration for the bounded tool loop.")
          .constructor<
              "__new__(*, max_iterations=10, tool_concurrency_cap: int | None = ..., "
              "session_recent_limit: int | None = None, timeout_ms: int | None = None)",
              &make_run_config>()
          .getter<&run_config_max_iterations>("max_iterations", "Return maximum loop iterations.")
          .getter<&run_config_tool_concurrency_cap>("tool_concurrency_cap", "Return maximum concurrent tool calls.")
          .getter<&run_config_session_recent_limit>("session_recent_limit", "Return maximum recent session turns.")
          .getter<&run_config_timeout_ms>("timeout_ms", "Return timeout in milliseconds.")
          .repr<&run_config_repr>()
          .build();
  return spec;
}

agent::RunConfig run_config_from_python(PyObject* object) {
  return extract_argument<const agent::RunConfig&>(object, "run_config").value();
}

void add_run_config_class(PyObject* agent) { add_class<agent::RunConfig>(agent); }

}  // namespace velk::python

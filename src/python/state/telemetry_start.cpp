#include "python/state/telemetry_start.hpp"

#include <string>
#include <utility>

#include "python/binding/binding.hpp"
#include "python/data/data_python_calls.hpp"
#include "python/submodules/velk_client_class.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::python {
namespace {

Ref install_tracer_provider(const client::VelkState& state) {
  client::VelkClient native = client::state_platform_client(state);
  std::string server_url = native.origin();
  std::string grpc_url = native.grpc_config().url;
  Ref client =
      new_instance<VelkClientObject>(VelkClientObject{std::move(native), std::move(server_url), std::move(grpc_url)});
  Ref otel = Ref::checked(PyImport_ImportModule("velk.otel"));
  Ref provider = call_method_with(otel.get(), "_start_telemetry", {client.get()});
  if (provider.get() == Py_None) {
    throw spec::VelkError(spec::VelkErrorKind::SdkTelemetryProviderExists,
                          "an OpenTelemetry tracer provider is already installed", Json::object());
  }
  return provider;
}

}  // namespace

void start_state_telemetry(const client::VelkState& state, OnceCell<Ref>& tracer_provider) {
  tracer_provider.get_or_init([&] { return install_tracer_provider(state); });
}

}  // namespace velk::python

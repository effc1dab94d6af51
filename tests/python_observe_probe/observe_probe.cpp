#include "observe_probe.hpp"

#include <memory>
#include <optional>
#include <string>

#include "client/config/client_config.hpp"
#include "client/home/env_source.hpp"
#include "client/state/velk_state.hpp"
#include "python/binding/class_builder.hpp"
#include "python/binding/conversion.hpp"
#include "python/binding/module.hpp"
#include "python/binding/once_cell.hpp"
#include "python/binding/python_error.hpp"
#include "python/observe/run_class.hpp"
#include "python/observe/state_telemetry.hpp"
#include "support/hydrated_bundle_fixture.hpp"
#include "support/verification_bundle.hpp"

namespace velk::boundary_probe {

struct ObserveStateObject {
  client::VelkState state;
  std::unique_ptr<python::OnceCell<python::Ref>> tracer_provider = std::make_unique<python::OnceCell<python::Ref>>();
};

}  // namespace velk::boundary_probe

namespace velk::python {

namespace {

using boundary_probe::ObserveStateObject;

ObserveStateObject make_state(const std::string& bundle, const std::string& server_url, const std::string& grpc_url,
                              const std::string& ca_file) {
  ObserveStateObject object{client::open_hydrated_bundle(bundle)};
  client::ClientConfig config = client::resolve_client_config(
      client::EnvSource::fixed({{"VELK_API_KEY", "velk_ak_test"}}), {}, server_url, grpc_url);
  config.grpc_config.timeout_ms = 2'000;
  config.grpc_config.max_retries = 0;
  object.state.client->set_once(client::build_client(std::move(config), net::HttpClientOptions{ca_file}));
  return object;
}

void start_gandrel(const ObserveStateObject& self, std::optional<std::uint64_t> client_byte_limit_bytes) {
  state_start_gandrel(self.state, std::nullopt, client_byte_limit_bytes);
}
void flush(const ObserveStateObject& self) { state_flush(self.state, *self.tracer_provider); }
void shutdown(const ObserveStateObject& self) { state_shutdown(self.state, *self.tracer_provider); }
void set_tracer_provider(const ObserveStateObject& self, Ref provider) {
  self.tracer_provider->get_or_init([&] { return provider; });
}
Ref run(const ObserveStateObject& self, std::optional<std::string> alias) { return open_run(self.state, alias); }

Ref write_observe_bundle(const std::string& directory) {
  const velk::testing::HydratedBundleFixture fixture({
      {"Service", "service", {"service"}, {}, {1, 2}},
      {"Prompt", "greeting", {"greeting"}},
      {"Agent", "helper", {"helper"}, {}, {1}},
  });
  fixture.write(directory);
  Ref uids = Ref::checked(PyDict_New());
  const char* aliases[] = {"service", "greeting", "helper"};
  for (std::size_t i = 0; i < 3; ++i) {
    if (PyDict_SetItemString(uids.get(), aliases[i],
                             to_python(fixture.key(i).substr(fixture.key(i).find('#') + 1)).get()) != 0) {
      PythonError::throw_pending();
    }
  }
  return uids;
}

// The bundle of bound Verifiers (bound_verifiers_cards); the card UIDs in
// card order.
std::vector<std::string> write_verify_bundle(const std::string& directory) {
  const std::vector<velk::testing::SpecBundleCard> cards = velk::testing::bound_verifiers_cards();
  velk::testing::write_spec_bundle(directory, cards);
  std::vector<std::string> uids;
  for (std::size_t i = 0; i < cards.size(); ++i) uids.push_back(velk::testing::spec_bundle_uid(i));
  return uids;
}

}  // namespace

template <>
const ClassSpec& class_spec<ObserveStateObject>() {
  static const ClassSpec spec =
      ClassBuilder<ObserveStateObject>("ObserveState", "_velk_boundary_probe", "A hydrated state for observation.")
          .constructor<"__new__(bundle, server_url, grpc_url, ca_file)", &make_state>()
          .method<"start_gandrel(client_byte_limit_bytes=None)", &start_gandrel>("")
          .method<"flush()", &flush>("")
          .method<"shutdown()", &shutdown>("")
          .method<"set_tracer_provider(provider)", &set_tracer_provider>("")
          .method<"run(alias=None)", &run>("")
          .build();
  return spec;
}

}  // namespace velk::python

namespace velk::boundary_probe {

void add_observe_probe(PyObject* module) {
  python::add_class<ObserveStateObject>(module);
  static const python::MethodEntry write_bundle =
      python::function<"write_observe_bundle(directory)", &python::write_observe_bundle>("");
  python::add_function(module, write_bundle);
  static const python::MethodEntry write_verify =
      python::function<"write_verify_bundle(directory)", &python::write_verify_bundle>("");
  python::add_function(module, write_verify);
  python::add_run_classes(module);
}

}  // namespace velk::boundary_probe

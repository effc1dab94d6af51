#include "client_handle_probe.hpp"

#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "client/velk_client.hpp"
#include "net/http/sensitive_text.hpp"
#include "python/binding/binding.hpp"
#include "python/binding/once_cell.hpp"
#include "python/runtime/client_handle.hpp"
#include "python/runtime/run_blocking.hpp"
#include "python/runtime/tracer_flush.hpp"
#include "python/submodules/velk_client_class.hpp"

namespace velk::boundary_probe {
namespace {

using python::Ref;

struct ProbeClientHandle {
  python::ClientHandle<client::VelkClient> handle;
};

std::optional<client::VelkClient> probe_handle_client(const python::VelkClientObject* client) {
  if (client == nullptr) return std::nullopt;
  return client->client;
}

const client::VelkClient& probe_connected(const ProbeClientHandle& self) {
  return self.handle.connected(&python::connect_handle_client);
}

ProbeClientHandle make_probe_handle(const python::VelkClientObject* client) {
  return ProbeClientHandle{python::ClientHandle<client::VelkClient>(probe_handle_client(client))};
}

ProbeClientHandle connect_probe_handle(const python::VelkClientObject* client) {
  ProbeClientHandle made = make_probe_handle(client);
  probe_connected(made);
  return made;
}

runtime::Task<net::SensitiveText> probe_token_task(client::VelkClient client) {
  co_return co_await client::client_access_token(client);
}

// The token of the connected client: connects first when needed.
std::string probe_handle_token(const ProbeClientHandle& self) {
  const client::VelkClient& connected = probe_connected(self);
  const net::SensitiveText token = python::run_blocking_traced(probe_token_task(connected));
  return std::string(token.view());
}

Ref probe_flush_tracer_provider(Ref provider) {
  python::OnceCell<Ref> cell;
  if (provider && provider.get() != Py_None) cell.get_or_init([&] { return provider; });
  const std::optional<python::TracerFlushError> failure = python::flush_tracer_provider(cell);
  if (!failure) return Ref::borrow(Py_None);
  return Ref::checked(Py_BuildValue("(sO)", failure->message.c_str(), failure->timed_out ? Py_True : Py_False));
}

}  // namespace
}  // namespace velk::boundary_probe

namespace velk::python {

template <>
const ClassSpec& class_spec<boundary_probe::ProbeClientHandle>() {
  static const ClassSpec spec =
      ClassBuilder<boundary_probe::ProbeClientHandle>("ProbeClientHandle", "_velk_boundary_probe",
                                                      "A handle whose connected value is its client.")
          .constructor<"__new__(client=None)", &boundary_probe::make_probe_handle>()
          .static_method<"connect(client=None)", &boundary_probe::connect_probe_handle>("Connect a handle now.")
          .method<"access_token()", &boundary_probe::probe_handle_token>("The connected client's token.")
          .build();
  return spec;
}

}  // namespace velk::python

namespace velk::boundary_probe {

void add_client_handle_probe(PyObject* module) {
  python::add_velk_client_class(module);
  python::add_class<ProbeClientHandle>(module);
  static const python::MethodEntry entries[] = {
      python::function<"flush_tracer_provider(provider=None)", &probe_flush_tracer_provider>(
          "The managed tracer provider's flush."),
  };
  for (const python::MethodEntry& entry : entries) python::add_function(module, entry);
}

}  // namespace velk::boundary_probe

#include "client_handle_probe.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "base/json/json_writer.hpp"
#include "client/platform_call/json_call.hpp"
#include "client/velk_client.hpp"
#include "net/http/sensitive_text.hpp"
#include "python/binding/binding.hpp"
#include "python/binding/once_cell.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/runtime/client_handle.hpp"
#include "python/runtime/run_blocking.hpp"
#include "python/runtime/tracer_flush.hpp"
#include "python/submodules/velk_client_class.hpp"
#include "spec/error/velk_error.hpp"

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

const client::VelkClient& probe_connected(const ProbeClientHandle& self) { return self.handle.connected(); }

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

// The methods a platform call may use; the method is sent as it is written.
constexpr std::array<std::string_view, 5> kRequestMethods = {"GET", "POST", "PUT", "PATCH", "DELETE"};

void refuse_unknown_request_method(std::string_view method) {
  if (std::find(kRequestMethods.begin(), kRequestMethods.end(), method) != kRequestMethods.end()) return;
  const std::string reason = "must be one of GET, POST, PUT, PATCH, DELETE";
  throw spec::VelkError(spec::VelkErrorKind::Validation, "method is invalid: " + reason,
                        Json{{"field", "method"}, {"reason", reason}});
}

// The task owns a copy of the client, so it lives as long as the request runs.
runtime::Task<Json> platform_request_task(client::VelkClient client, std::string method, std::string path,
                                          std::optional<std::string> body) {
  co_return co_await client::send_json_value_request(method, client, path, std::move(body));
}

// One platform request sent as the client, its JSON reply as Python values;
// the current span's trace context travels with it.
Ref probe_platform_request(const python::VelkClientObject& client, std::string method, std::string path,
                           PyObject* json) {
  refuse_unknown_request_method(method);
  std::optional<std::string> body;
  if (json != nullptr && json != Py_None) body = json::compact_json_text(python::py_to_json_value(json));
  const Json reply = python::run_blocking_traced(
      platform_request_task(client.client, std::move(method), std::move(path), std::move(body)));
  return python::json_value_into_python(reply);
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
      python::function<"platform_request(client, method, path, json=None)", &probe_platform_request>(
          "One platform request sent as the client; its JSON reply."),
      python::function<"flush_tracer_provider(provider=None)", &probe_flush_tracer_provider>(
          "The managed tracer provider's flush."),
  };
  for (const python::MethodEntry& entry : entries) python::add_function(module, entry);
}

}  // namespace velk::boundary_probe

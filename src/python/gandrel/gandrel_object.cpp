#include "python/gandrel/gandrel_class.hpp"

#include <stdexcept>
#include <utility>

#include "base/runtime/trace_scope.hpp"
#include "ingest/queue/ingest_queue_config.hpp"
#include "python/binding/thread_record.hpp"
#include "python/runtime/python_span_context.hpp"
#include "python/runtime/run_blocking.hpp"
#include "python/submodules/velk_client_class.hpp"

namespace velk::python {
namespace {

// The write settings of every connection of a Python handle.
ingest::IngestQueueConfig connection_settings(std::optional<std::uint64_t> client_byte_limit_bytes) {
  ingest::IngestQueueConfig config;
  config.client_byte_limit_bytes = client_byte_limit_bytes.value_or(268435456);
  config.linger_ms = 5;
  config.max_in_flight = 1;
  config.flush_timeout_ms = 30000;
  config.max_message_bytes = 4194304;
  return config;
}

}  // namespace

GandrelObject::GandrelObject(std::optional<gandrel::TableConfig> table, std::optional<client::VelkClient> client,
                             std::optional<std::uint64_t> client_byte_limit_bytes)
    : client_(std::move(client)), client_byte_limit_bytes_(client_byte_limit_bytes), state_(std::make_unique<State>()) {
  state_->pending = std::move(table);
}

GandrelObject build_gandrel_handle(std::optional<gandrel::TableConfig> table, const VelkClientObject* client,
                                   std::optional<std::uint64_t> client_byte_limit_bytes) {
  std::optional<client::VelkClient> native_client;
  if (client != nullptr) native_client = client->client;
  return GandrelObject(std::move(table), std::move(native_client), client_byte_limit_bytes);
}

Ref new_gandrel_object(GandrelObject state, PyTypeObject* type) {
  return allocate_instance<GandrelObject>(type, std::move(state));
}

gandrel::Gandrel& GandrelObject::connected_native() const {
  if (!state_->connected.load(std::memory_order_acquire)) {
    runtime::TraceContext span = runtime::make_trace_context(current_python_span_context());
    InterpreterRelease release;
    const std::lock_guard<std::mutex> lock(state_->connect_lock);
    if (!state_->connected.load(std::memory_order_acquire)) {
      // The handle connects without a write target: the binding is handed
      // over below, under the binding lock.
      state_->native = block_on_traced(
          std::move(span),
          gandrel::Gandrel::handle(client_, std::nullopt, connection_settings(client_byte_limit_bytes_)));
      state_->connected.store(true, std::memory_order_release);
    }
  }
  hand_over_binding();
  return *state_->native;
}

const gandrel::Gandrel* GandrelObject::native_if_connected() const {
  if (!state_->connected.load(std::memory_order_acquire)) return nullptr;
  return state_->native.get();
}

void GandrelObject::hand_over_binding() const {
  const std::lock_guard<std::mutex> lock(state_->binding_lock);
  if (state_->moved) return;
  if (state_->pending) state_->native->set_active_table(std::exchange(state_->pending, std::nullopt));
  state_->moved = true;
}

std::optional<gandrel::TableConfig> GandrelObject::binding() const {
  const std::lock_guard<std::mutex> lock(state_->binding_lock);
  if (!state_->moved) return state_->pending;
  if (state_->native == nullptr) throw std::logic_error("a moved binding has a connected native client");
  return state_->native->active_table();
}

std::optional<gandrel::TableConfig> GandrelObject::bind(gandrel::TableConfig table) const {
  const std::lock_guard<std::mutex> lock(state_->binding_lock);
  if (!state_->moved) return std::exchange(state_->pending, std::move(table));
  if (state_->native == nullptr) throw std::logic_error("a moved binding has a connected native client");
  return state_->native->set_active_table(std::move(table));
}

}  // namespace velk::python

#pragma once

// The Python class `Gandrel` of velk._velk.gandrel: the Python face of one
// native gandrel handle, connected lazily and exactly once at the first
// server operation. Before that its write binding is kept in the object;
// the connection hands it over to the native handle, which keeps it from
// then on.

#include <Python.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "client/velk_client.hpp"
#include "gandrel/handle/gandrel_handle.hpp"
#include "gandrel/tables/table_config.hpp"
#include "python/binding/binding.hpp"

namespace velk::python {

class GandrelObject {
 public:
  GandrelObject(std::optional<gandrel::TableConfig> table, std::optional<client::VelkClient> client,
                std::optional<std::uint64_t> client_byte_limit_bytes);

  // The connected native handle, connecting it first (once per object)
  // with the interpreter lock released, then handing the pending binding
  // over. Called and returns with the interpreter lock held. Throws the
  // connection's failure; nothing changes then, so the next call tries
  // again.
  gandrel::Gandrel& connected_native() const;
  // The native handle once connected, else null.
  const gandrel::Gandrel* native_if_connected() const;

  // A copy of the write binding, wherever it is kept.
  std::optional<gandrel::TableConfig> binding() const;
  // Replaces the write binding; the previous one.
  std::optional<gandrel::TableConfig> bind(gandrel::TableConfig table) const;

 private:
  // On the heap, so that the object moves into its Python instance.
  struct State {
    std::atomic<bool> connected{false};
    std::shared_ptr<gandrel::Gandrel> native;
    std::mutex connect_lock;
    // Guards `moved` and `pending`; taken with the interpreter lock held,
    // before the native handle's active-table lock.
    std::mutex binding_lock;
    bool moved = false;
    std::optional<gandrel::TableConfig> pending;
  };

  void hand_over_binding() const;

  std::optional<client::VelkClient> client_;
  std::optional<std::uint64_t> client_byte_limit_bytes_;
  std::unique_ptr<State> state_;
};

template <>
const ClassSpec& class_spec<GandrelObject>();

struct VelkClientObject;

// The state of a new Python Gandrel, what its constructor and `connect`
// both begin with: the write target, a clone of the client's native client
// (clones share one token cache), or none for the ambient chain, and the
// byte budget; not connected.
GandrelObject build_gandrel_handle(std::optional<gandrel::TableConfig> table, const VelkClientObject* client,
                                   std::optional<std::uint64_t> client_byte_limit_bytes);

// A new Python object of `type` owning the state. A failed allocation
// releases the state and throws the Python error.
Ref new_gandrel_object(GandrelObject state, PyTypeObject* type);

}  // namespace velk::python

#include "python/state/state_loading.hpp"

#include <memory>
#include <utility>

#include "python/binding/thread_record.hpp"
#include "python/binding/type_name.hpp"
#include "python/state/state_overrides.hpp"

namespace velk::python {
MappingArgument FromPython<MappingArgument>::convert(PyObject* object) {
  if (!is_mapping(object)) throw_not_an_instance(object, "Mapping");
  return MappingArgument{object};
}

VelkStateObject load_velk_state(const std::filesystem::path& path, std::optional<client::VelkClient> client,
                                PyObject* interfaces, PyObject* load_kwargs, PyObject* trusted_hashes) {
  client::VelkState state = [&] {
    InterpreterRelease released;
    client::VelkState opened = client::open_hydrated_bundle(path);
    if (client) opened.client->set_once(std::move(*client));
    return opened;
  }();
  StateOverrides overrides = read_state_overrides(*state.index, interfaces, load_kwargs, trusted_hashes);
  StateHolders holders = build_state_holders(*state.index, overrides);
  return VelkStateObject{std::move(state), std::move(holders), std::make_unique<OnceCell<Ref>>()};
}

}  // namespace velk::python

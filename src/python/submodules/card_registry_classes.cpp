#include "python/submodules/submodules.hpp"

namespace velk::python {

// The card registry classes of `cards` come with the card registries.
void register_card_registry_classes(PyObject* /*cards*/) {}

}  // namespace velk::python

#include "python/registry/call_options_classes.hpp"
#include "python/registry/cards_class.hpp"
#include "python/registry/registration_result_classes.hpp"
#include "python/registry/registry_result_classes.hpp"
#include "python/registry/typed_registry_classes.hpp"
#include "python/registry/version_bump_class.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {

// The card registry classes of `cards`, in their order.
void register_card_registry_classes(PyObject* cards) {
  add_version_bump_class(cards);
  add_call_options_classes(cards);
  add_cards_class(cards);
  add_typed_registry_classes(cards);
  add_card_summary_class(cards);
  add_card_list_class(cards);
  add_registration_outcome_class(cards);
  add_registration_receipt_class(cards);
  add_hydration_summary_class(cards);
}

}  // namespace velk::python

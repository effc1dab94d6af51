#pragma once

// The Python classes `DataCardRegistry`, `ModelCardRegistry` and
// `PromptCardRegistry` of velk.cards: views of the card registry bound to
// one kind, sharing the connection context of the `Cards` handle they were
// taken from.

#include <Python.h>

#include "python/binding/binding.hpp"
#include "python/registry/cards_context.hpp"
#include "spec/identity/card_kind.hpp"

namespace velk::python {

template <spec::CardKind Kind>
struct CardRegistryView {
  CardsContext context;
};

using DataCardRegistryObject = CardRegistryView<spec::CardKind::Data>;
using ModelCardRegistryObject = CardRegistryView<spec::CardKind::Model>;
using PromptCardRegistryObject = CardRegistryView<spec::CardKind::Prompt>;

template <>
const ClassSpec& class_spec<DataCardRegistryObject>();
template <>
const ClassSpec& class_spec<ModelCardRegistryObject>();
template <>
const ClassSpec& class_spec<PromptCardRegistryObject>();

// DataCardRegistry, ModelCardRegistry, PromptCardRegistry, in this order.
void add_typed_registry_classes(PyObject* module);

}  // namespace velk::python

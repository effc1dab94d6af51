// The Python class `CardKind` (declared module velk.cards): the fifteen card
// kinds, one shared object each, equal to their numbers.
#include "python/cards/card_kind_class.hpp"

#include <string>
#include <string_view>

#include "python/binding/value_objects.hpp"

namespace velk::python {
namespace {

using spec::CardKind;

constexpr std::size_t kCardKindCount = spec::kAllCardKinds.size();

template <CardKind Kind>
constexpr auto kCardKindAttribute = &value_attribute<Kind, kCardKindCount>;

std::string_view card_kind_wire_name(const CardKind& kind) { return spec::card_kind_name(kind); }

std::string card_kind_repr(const CardKind& kind) { return "CardKind." + std::string(spec::card_kind_name(kind)); }

}  // namespace

template <>
const ClassSpec& class_spec<CardKind>() {
  static const ClassSpec spec = ClassBuilder<CardKind>("CardKind", "velk.cards", "Velk card kind exposed to Python.")
                                    .class_attribute<kCardKindAttribute<CardKind::Data>>("Data")
                                    .class_attribute<kCardKindAttribute<CardKind::Model>>("Model")
                                    .class_attribute<kCardKindAttribute<CardKind::Experiment>>("Experiment")
                                    .class_attribute<kCardKindAttribute<CardKind::Prompt>>("Prompt")
                                    .class_attribute<kCardKindAttribute<CardKind::Agent>>("Agent")
                                    .class_attribute<kCardKindAttribute<CardKind::Verifier>>("Verifier")
                                    .class_attribute<kCardKindAttribute<CardKind::Service>>("Service")
                                    .class_attribute<kCardKindAttribute<CardKind::Policy>>("Policy")
                                    .class_attribute<kCardKindAttribute<CardKind::Mcp>>("Mcp")
                                    .class_attribute<kCardKindAttribute<CardKind::Audit>>("Audit")
                                    .class_attribute<kCardKindAttribute<CardKind::Artifact>>("Artifact")
                                    .class_attribute<kCardKindAttribute<CardKind::Trigger>>("Trigger")
                                    .class_attribute<kCardKindAttribute<CardKind::Operator>>("Operator")
                                    .class_attribute<kCardKindAttribute<CardKind::Source>>("Source")
                                    .class_attribute<kCardKindAttribute<CardKind::External>>("External")
                                    .getter<&card_kind_wire_name>("name", "Native Velk kind wire name.")
                                    .repr<&card_kind_repr>()
                                    .integer<&value_number<CardKind>>()
                                    .compare_with_any<&value_equality<CardKind>>()
                                    .build();
  return spec;
}

Ref card_kind_object(CardKind kind) { return value_object<CardKind, kCardKindCount>(kind); }

void add_card_kind_class(PyObject* module) { add_class<CardKind>(module); }

}  // namespace velk::python

#include "python/registry/card_envelope_class.hpp"

#include "cards/envelope_writer.hpp"
#include "python/cards/card_kind_class.hpp"
#include "python/cards/card_ref_class.hpp"
#include "python/records/record_into_python.hpp"

namespace velk::python {
namespace {

Ref envelope_kind(const CardEnvelopeObject& object) { return card_kind_object(object.envelope.kind); }

Ref envelope_card_ref(const CardEnvelopeObject& object) { return card_ref_into_python(object.card_ref); }

Ref envelope_aliases(const CardEnvelopeObject& object) {
  Ref aliases = Ref::checked(PyTuple_New(static_cast<Py_ssize_t>(object.aliases.size())));
  for (std::size_t index = 0; index < object.aliases.size(); ++index) {
    // PyTuple_SetItem takes the item's reference.
    PyTuple_SetItem(aliases.get(), static_cast<Py_ssize_t>(index), to_python(object.aliases[index]).release());
  }
  return aliases;
}

Ref envelope_metadata(const CardEnvelopeObject& object) {
  return record_into_python<cards::Metadata>(object.envelope.metadata);
}

Ref envelope_spec(const CardEnvelopeObject& object) {
  return record_into_python<spec::CardSpec, spec::CardSpecCodec>(object.envelope.spec);
}

Ref envelope_relationships(const CardEnvelopeObject& object) {
  return record_into_python<cards::Relationships>(object.envelope.relationships);
}

Ref envelope_status(const CardEnvelopeObject& object) {
  if (!object.envelope.status) return Ref::borrow(Py_None);
  return record_into_python<cards::Status>(*object.envelope.status);
}

Ref envelope_model_dump(const CardEnvelopeObject& object) {
  return record_into_python<cards::Card, cards::CardCodec>(object.envelope);
}

std::string envelope_model_dump_json(const CardEnvelopeObject& object) {
  return cards::write_card_envelope_json(object.envelope);
}

}  // namespace

template <>
const ClassSpec& class_spec<CardEnvelopeObject>() {
  static const ClassSpec spec =
      ClassBuilder<CardEnvelopeObject>("CardEnvelope", "velk.state",
                                       "Immutable Python projection of one complete Card envelope.")
          .getter<&envelope_kind, "velk.cards.CardKind">("kind", "Card kind.")
          .getter<&envelope_card_ref, "velk.cards.CardRef">("card_ref", "Exact versioned Card reference.")
          .getter<&envelope_aliases, "tuple[str, ...]">("aliases", "Aliases under which the state validated this Card.")
          .getter<&envelope_metadata, "JsonObject">("metadata", "Card metadata as a Python value.")
          .getter<&envelope_spec, "JsonObject">("spec",
                                                "Return owned JSON-compatible Card spec from the retained envelope.")
          .getter<&envelope_relationships, "JsonObject">("relationships", "Card relationships as a Python value.")
          .getter<&envelope_status, "JsonObject | None">("status", "Card verification status, or None.")
          .method<"model_dump() -> JsonObject", &envelope_model_dump>(
              "Return the complete envelope as a Python dictionary.")
          .method<"model_dump_json()", &envelope_model_dump_json>("Return the complete envelope as compact JSON.")
          .build();
  return spec;
}

void add_card_envelope_class(PyObject* module) { add_class<CardEnvelopeObject>(module); }

}  // namespace velk::python

// The Python class `CardRef` (declared module velk.cards): an exact,
// checked reference to one card, never changed once made.
#include "python/cards/card_ref_class.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "python/cards/card_kind_class.hpp"
#include "python/records/record_class.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/identity/card_ref_record.hpp"
#include "spec/identity/identifier_error.hpp"
#include "spec/identity/identifier_rules.hpp"
#include "spec/identity/version_error.hpp"

namespace velk::python {
namespace {

using spec::CardKind;
using spec::CardRef;

// The wire names of every kind, in kind order.
Json card_ref_allowed_kinds() {
  Json names = Json::array();
  for (const CardKind kind : spec::kAllCardKinds) names.push_back(spec::card_kind_name(kind));
  return names;
}

CardKind card_ref_kind_from_python(PyObject* kind) {
  if (PyObject_TypeCheck(kind, type_object<CardKind>())) return SharedBorrow<CardKind>(kind).value();
  if (!PyUnicode_Check(kind)) {
    Json details = Json::object();
    details["field"] = "kind";
    details["allowed"] = card_ref_allowed_kinds();
    throw spec::VelkError(spec::VelkErrorKind::Validation,
                          "card ref kind must be a velk.cards.Kind or native kind string", std::move(details));
  }
  const std::string text = FromPython<std::string>::convert(kind);
  if (const std::optional<CardKind> known = spec::card_kind_from_name(text)) return *known;
  Json details = Json::object();
  details["field"] = "kind";
  details["value"] = text;
  details["allowed"] = card_ref_allowed_kinds();
  throw spec::VelkError(spec::VelkErrorKind::Validation, "unknown card kind: " + text, std::move(details));
}

spec::VelkError card_ref_field_error(std::string_view field, std::string_view value, std::string_view source) {
  Json details = Json::object();
  details["field"] = field;
  details["value"] = value;
  details["source"] = source;
  return spec::VelkError(spec::VelkErrorKind::Validation,
                         "invalid card ref " + std::string(field) + ": " + std::string(value), std::move(details));
}

// A name or space: the identifier rule, at least three bytes.
template <class Checked>
Checked card_ref_identifier(std::string_view field, const std::string& text) {
  if (!spec::is_valid_identifier(text, spec::kIdentifierMinLength)) {
    throw card_ref_field_error(field, text, spec::identifier_error_text(spec::IdentifierErrorKind::InvalidToken));
  }
  return Checked::parse(text);
}

// The binder converts name, version, space and uid before the kind is
// looked at; the fields are then checked in the order kind, name, version,
// space, uid.
CardRef make_card_ref(PyObject* kind, std::string name, std::string version, std::string space,
                      std::optional<std::string> uid) {
  CardRef ref;
  ref.kind = card_ref_kind_from_python(kind);
  ref.name = card_ref_identifier<spec::CardName>("name", name);
  try {
    ref.version = spec::VersionBlock::parse(version);
  } catch (const spec::VersionError& error) {
    throw card_ref_field_error("version", version, error.what());
  }
  ref.space = card_ref_identifier<spec::SpaceName>("space", space);
  if (uid && !uid->empty()) {
    try {
      ref.uid = spec::CardUid::parse(*uid);
    } catch (const spec::IdentifierError& error) {
      throw card_ref_field_error("uid", *uid, spec::identifier_error_text(error.kind()));
    }
  }
  return ref;
}

Ref card_ref_kind(const CardRef& ref) { return card_kind_object(ref.kind); }
const std::string& card_ref_name(const CardRef& ref) { return ref.name.text(); }
const std::string& card_ref_version(const CardRef& ref) { return ref.version.text(); }

// Every reference Python can reach carries a space; a record without one
// shows None.
std::optional<std::string> card_ref_space(const CardRef& ref) {
  return ref.space ? std::optional<std::string>(ref.space->text()) : std::nullopt;
}

std::optional<std::string> card_ref_uid(const CardRef& ref) {
  return ref.uid ? std::optional<std::string>(ref.uid->text()) : std::nullopt;
}

std::string card_ref_str(const CardRef& ref) { return spec::fmt_card_ref(ref); }

// The texts go in as they are, without escaping.
std::string card_ref_repr(const CardRef& ref) {
  std::string text = "CardRef(kind='" + std::string(spec::card_kind_name(ref.kind)) + "', name='" + ref.name.text() +
                     "', version='" + ref.version.text() + "', space='" +
                     (ref.space ? ref.space->text() : std::string("<missing-space>")) + "', uid=";
  text += ref.uid ? "'" + ref.uid->text() + "'" : std::string("None");
  return text + ")";
}

std::optional<bool> card_ref_compare(const CardRef& left, const CardRef& right, CompareOp op) {
  if (op != CompareOp::equal && op != CompareOp::not_equal) return std::nullopt;
  return (left == right) == (op == CompareOp::equal);
}

}  // namespace

template <>
const ClassSpec& class_spec<CardRef>() {
  static const ClassSpec spec =
      ClassBuilder<CardRef>("CardRef", "velk.cards", "Python wrapper for a Velk card reference.")
          .constructor<"__new__(kind: velk.cards.CardKind | str, name, version, *, space, uid=None)", &make_card_ref>()
          .getter<&card_ref_kind, "velk.cards.CardKind">("kind", "Card kind.")
          .getter<&card_ref_name>("name", "Referenced card name.")
          .getter<&card_ref_version>("version", "Exact referenced card version.")
          .getter<&card_ref_space>("space", "Space pinning identity together with name and version.")
          .getter<&card_ref_uid>("uid", "Optional resolved UID.")
          .method<"to_dict() -> JsonObject", &model_dump<CardRef>>(
              "Return the reference as a dict of kind, name, version, space and uid (left out when absent), so that a "
              "CardRef satisfies the CardRefLike protocol wherever a boundary takes one.")
          .str<&card_ref_str>()
          .repr<&card_ref_repr>()
          .compare<&card_ref_compare>()
          .build();
  return spec;
}

Ref card_ref_into_python(CardRef ref) { return new_instance<CardRef>(std::move(ref)); }

void add_card_ref_class(PyObject* module) { add_class<CardRef>(module); }

}  // namespace velk::python

#pragma once

// The identity properties of the Data, Model and Prompt card holders, one
// implementation over the cards::HolderIdentity each of them keeps: space,
// name, version, uid, labels and annotations. Getters hand out new objects;
// setters replace one member whole and leave the holder as it was when they
// refuse.

#include <Python.h>

#include <string>
#include <type_traits>
#include <utility>

#include "cards/holder_identity.hpp"
#include "cards/holder_rules.hpp"
#include "python/binding/class_builder.hpp"
#include "python/binding/ref.hpp"
#include "python/cards/setter_values.hpp"
#include "python/records/record_into_python.hpp"

namespace velk::python {

// `Identity` reaches the identity in a Holder: kSelf when the holder is
// derived from cards::HolderIdentity, else the data member holding a card
// derived from it (&ModelCardObject::card). `Rules` names the holder whose
// label and annotation rules, and errors, the setters apply.
template <class Holder, auto Identity, cards::CardHolder Rules>
class HolderIdentityProperties {
 public:
  static std::string space(const Holder& holder) { return of(holder).space; }
  static std::string name(const Holder& holder) { return of(holder).name; }
  static std::string version(const Holder& holder) { return of(holder).version; }
  static std::string uid(const Holder& holder) { return of(holder).uid; }

  // Any str, kept unchecked (the identity is checked when it becomes a
  // reference or an envelope, or here by a holder that keeps its identity
  // checked); anything else is the TypeError naming `value`.
  static void set_space(Holder& holder, PyObject* value) {
    of(holder).space = setter_text(value);
    identity_changed(holder);
  }
  static void set_name(Holder& holder, PyObject* value) {
    of(holder).name = setter_text(value);
    identity_changed(holder);
  }
  static void set_version(Holder& holder, PyObject* value) {
    of(holder).version = setter_text(value);
    identity_changed(holder);
  }
  static void set_uid(Holder& holder, PyObject* value) {
    of(holder).uid = setter_text(value);
    identity_changed(holder);
  }

  // New dicts in ascending key order.
  static Ref labels(const Holder& holder) {
    return record_into_python<spec::LabelMap, spec::LabelMapCodec>(of(holder).labels);
  }
  static Ref annotations(const Holder& holder) {
    return record_into_python<cards::AnnotationMap, cards::AnnotationMapCodec>(of(holder).annotations);
  }

  // A dict of str to str (None, like anything else, is the TypeError naming
  // `value`) whose every entry passes the rules of `Rules`
  // (cards::check_holder_metadata) replaces the whole map; workspace
  // defaults are not applied again.
  static void set_labels(Holder& holder, PyObject* value) {
    spec::LabelMap labels = setter_text_dict(value);
    cards::check_holder_metadata(Rules, labels, {});
    of(holder).labels = std::move(labels);
  }
  static void set_annotations(Holder& holder, PyObject* value) {
    cards::AnnotationMap annotations = setter_text_dict(value);
    cards::check_holder_metadata(Rules, {}, annotations);
    of(holder).annotations = std::move(annotations);
  }

 private:
  static void identity_changed(Holder& holder) {
    if constexpr (requires { holder.identity_changed(); }) holder.identity_changed();
  }

  // The holder's identity record (for kSelf, the holder itself), const when
  // the holder is.
  template <class Reached>
  static auto& of(Reached& holder) {
    if constexpr (std::is_null_pointer_v<decltype(Identity)>) {
      return holder;
    } else {
      return holder.*Identity;
    }
  }
};

}  // namespace velk::python

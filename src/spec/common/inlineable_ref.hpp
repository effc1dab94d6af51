#pragma once

#include <utility>
#include <variant>

#include "base/record/messages.hpp"
#include "base/record/record.hpp"
#include "spec/common/ref.hpp"

namespace velk::spec {

// A reference that may also hold the referenced card's spec body written
// in place: a card reference, a sibling, the inline body or a path, tried
// in that order when read.
template <typename Body>
struct InlineableRef {
  std::variant<CardRef, SiblingRef, Body, PathRef> form;
  friend bool operator==(const InlineableRef&, const InlineableRef&) = default;
};

// The card reference a card or sibling form names; none for a path or an
// inline body.
template <typename Body>
const CardRef* named_card(const InlineableRef<Body>& ref) noexcept {
  if (const auto* card = std::get_if<CardRef>(&ref.form)) return card;
  if (const auto* sibling = std::get_if<SiblingRef>(&ref.form)) return &sibling->sibling;
  return nullptr;
}

// Reads and writes an InlineableRef whose body is read by `BodyCodec`; the
// body form is taken only when the whole body reads. When no form fits:
// "data did not match any variant of untagged enum InlineableRef".
template <typename Body, typename BodyCodec = record::Codec<Body>>
struct InlineableRefCodec {
  static InlineableRef<Body> read(record::Source& source) {
    const record::Content input = source.take_content();
    const record::Flavour& flavour = source.flavour();
    if (CardRef card; ref_forms::try_card_ref(input, flavour, card)) return {std::move(card)};
    if (SiblingRef sibling; ref_forms::try_sibling(input, flavour, sibling)) return {std::move(sibling)};
    try {
      record::BufferedSource buffered(input, record::Form::Buffered, flavour);
      return {BodyCodec::read(buffered)};
    } catch (const ReadError&) {
      // Not an inline body; a path is the last form.
    }
    if (PathRef path; ref_forms::try_path(input, flavour, path)) return {std::move(path)};
    throw ReadError(record::no_untagged_match("InlineableRef"));
  }

  // The forms of a Ref, or the body by its codec; a path that is not UTF-8
  // fails as write_ref.
  static void write(record::Sink& sink, const InlineableRef<Body>& value) {
    if (const auto* body = std::get_if<Body>(&value.form)) {
      BodyCodec::write(sink, *body);
    } else if (const auto* card = std::get_if<CardRef>(&value.form)) {
      record::Codec<CardRef>::write(sink, *card);
    } else if (const auto* sibling = std::get_if<SiblingRef>(&value.form)) {
      write_sibling_ref(sink, *sibling);
    } else {
      write_path_ref(sink, std::get<PathRef>(value.form));
    }
  }
};

}  // namespace velk::spec

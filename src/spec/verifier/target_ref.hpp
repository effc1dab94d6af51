#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "base/json/json.hpp"
#include "base/record/record.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::spec {

// The references an eval, drift or binding record makes to other cards.
// A card reference, a sibling reference (an object whose member `sibling`
// holds a card reference; other members ignored) or a text naming the local
// path of another card file, tried in that order.

struct SiblingCardRef {
  CardRef sibling;
  friend bool operator==(const SiblingCardRef&, const SiblingCardRef&) = default;
};

struct LocalCardPath {
  std::string path;
  friend bool operator==(const LocalCardPath&, const LocalCardPath&) = default;
};

struct TargetRef : std::variant<CardRef, SiblingCardRef, LocalCardPath> {
  using variant::variant;
};

// The body of another card written inline in a reference, held as the JSON
// object it was written as.
struct InlineCardBody {
  Json object;
  friend bool operator==(const InlineCardBody&, const InlineCardBody&) = default;
};

// A reference that may also hold the referenced card's body inline, tried
// after the sibling form and before the path.
struct InlineTargetRef : std::variant<CardRef, SiblingCardRef, InlineCardBody, LocalCardPath> {
  using variant::variant;
};

// The card reference a card or sibling form names; none for a path or an
// inline body.
const CardRef* named_card(const TargetRef& ref) noexcept;
const CardRef* named_card(const InlineTargetRef& ref) noexcept;

struct LocalCardPathCodec {
  static LocalCardPath read(record::Source& source) { return {record::read_text(source)}; }
  static void write(record::Sink& sink, const LocalCardPath& value) { sink.string(value.path); }
};

struct InlineCardBodyCodec {
  static InlineCardBody read(record::Source& source) { return {record::read_json_object(source)}; }
  static void write(record::Sink& sink, const InlineCardBody& value) { sink.json(value.object); }
};

const record::RecordSpec& describe(record::Tag<SiblingCardRef>);
const record::UnionSpec& describe(record::Tag<TargetRef>);
const record::UnionSpec& describe(record::Tag<InlineTargetRef>);

// An inline reference whose body form is taken only when `BodyCodec` reads
// the whole value; the errors of the forms that do not fit are dropped.
template <typename BodyCodec>
struct InlineTargetRefCodec {
  static InlineTargetRef read(record::Source& source) {
    const record::Content input = source.take_content();
    if (auto card = try_form<record::Codec<CardRef>>(input, source.flavour())) return std::move(*card);
    if (auto sibling = try_form<record::Codec<SiblingCardRef>>(input, source.flavour())) return std::move(*sibling);
    if (try_form<BodyCodec>(input, source.flavour())) return InlineCardBody{record::json_from_content(input)};
    if (auto path = try_form<LocalCardPathCodec>(input, source.flavour())) return std::move(*path);
    source.fail_here(record::no_untagged_match("InlineableRef"));
  }
  static void write(record::Sink& sink, const InlineTargetRef& value) {
    record::Codec<InlineTargetRef>::write(sink, value);
  }

 private:
  template <typename As>
  static std::optional<decltype(As::read(std::declval<record::Source&>()))> try_form(
      const record::Content& input, const record::Flavour& flavour) {
    try {
      record::BufferedSource buffered(input, record::Form::Buffered, flavour);
      return As::read(buffered);
    } catch (const ReadError&) {
      return std::nullopt;
    }
  }
};

}  // namespace velk::spec

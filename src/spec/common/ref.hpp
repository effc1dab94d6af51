#pragma once

#include <string>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::spec {

// A reference to a card registered together with this one.
struct SiblingRef {
  CardRef sibling;
  friend bool operator==(const SiblingRef&, const SiblingRef&) = default;
};

// The path of a card file, kept byte for byte as written (empty included).
struct PathRef {
  std::string path;
  friend bool operator==(const PathRef&, const PathRef&) = default;
};

// A spec member pointing at another card: a full card reference, a sibling
// reference or a path, tried in that order when read.
struct Ref {
  std::variant<CardRef, SiblingRef, PathRef> form;
  friend bool operator==(const Ref&, const Ref&) = default;
};

// The card reference a card or sibling form names; none for a path.
const CardRef* named_card(const Ref& ref) noexcept;

// The sibling form alone: an object whose member `sibling` reads as a card
// reference; other members are skipped, an array is refused.
SiblingRef read_sibling_ref(record::Source& source);

// Reads a Ref; when no form fits: "data did not match any variant of
// untagged enum Ref".
Ref read_ref(record::Source& source);

// The failure of writing a path that is not UTF-8.
inline constexpr std::string_view kPathNotUtf8 = "path contains invalid UTF-8 characters";

// The card reference as its object, the sibling as {"sibling": ...}, the
// path as text. A path that is not valid UTF-8 fails with WriteError
// kPathNotUtf8.
void write_ref(record::Sink& sink, const Ref& ref);
void write_sibling_ref(record::Sink& sink, const SiblingRef& sibling);
void write_path_ref(record::Sink& sink, const PathRef& path);

// The named entries of the reference writers: a Ref as a JSON value and as a
// YAML document. Fail as write_ref.
Json ref_to_json_value(const Ref& ref);
std::string write_ref_yaml(const Ref& ref);

namespace ref_forms {

// Each form tried on a buffered copy of the value; false when it does not fit.
bool try_card_ref(const record::Content& input, const record::Flavour& flavour, CardRef& out);
bool try_sibling(const record::Content& input, const record::Flavour& flavour, SiblingRef& out);
bool try_path(const record::Content& input, const record::Flavour& flavour, PathRef& out);

}  // namespace ref_forms

}  // namespace velk::spec

namespace velk::record {

template <>
struct Codec<spec::Ref> {
  static spec::Ref read(Source& source) { return spec::read_ref(source); }
  static void write(Sink& sink, const spec::Ref& value) { spec::write_ref(sink, value); }
};

}  // namespace velk::record

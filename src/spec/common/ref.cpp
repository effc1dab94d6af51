#include "spec/common/ref.hpp"

#include <utility>

#include "base/failure/write_error.hpp"
#include "base/record/messages.hpp"
#include "base/text/utf8.hpp"

namespace velk::spec {
namespace {

const record::RecordSpec& sibling_spec() {
  using namespace velk::record;
  static const RecordSpec spec("SiblingRef", Unknown::Ignore, {required<&SiblingRef::sibling>("sibling")});
  return spec;
}

constexpr std::string_view kSiblingLabel = "struct variant Ref::Sibling";

template <typename Read>
bool attempt(const record::Content& input, const record::Flavour& flavour, Read&& read) {
  try {
    record::BufferedSource buffered(input, record::Form::Buffered, flavour);
    read(buffered);
    return true;
  } catch (const ReadError&) {
    return false;
  }
}

// Whether a buffered value is an object, or an array.
bool ref_input_is_object(const record::Content& input) {
  return std::holds_alternative<record::Content::Entries>(input.value());
}
bool ref_input_is_array(const record::Content& input) {
  return std::holds_alternative<record::Content::Sequence>(input.value());
}

}  // namespace

const CardRef* named_card(const Ref& ref) noexcept {
  if (const auto* card = std::get_if<CardRef>(&ref.form)) return card;
  if (const auto* sibling = std::get_if<SiblingRef>(&ref.form)) return &sibling->sibling;
  return nullptr;
}

SiblingRef read_sibling_ref(record::Source& source) {
  if (source.peek() != record::Kind::Object) source.fail_invalid_type(kSiblingLabel);
  SiblingRef sibling;
  record::read_record(source, sibling_spec(), &sibling, kSiblingLabel);
  return sibling;
}

namespace ref_forms {

// A text (a path, the common form) is neither a card reference nor a
// sibling: it is refused without an attempt.
bool try_card_ref(const record::Content& input, const record::Flavour& flavour, CardRef& out) {
  if (!ref_input_is_object(input) && !ref_input_is_array(input)) return false;
  return attempt(input, flavour, [&](record::Source& source) { out = record::Codec<CardRef>::read(source); });
}

bool try_sibling(const record::Content& input, const record::Flavour& flavour, SiblingRef& out) {
  if (!ref_input_is_object(input)) return false;
  return attempt(input, flavour, [&](record::Source& source) { out = read_sibling_ref(source); });
}

bool try_path(const record::Content& input, const record::Flavour& flavour, PathRef& out) {
  return attempt(input, flavour, [&](record::Source& source) {
    if (source.peek() != record::Kind::String) source.fail_invalid_type("path string");
    out.path = source.take_string();
  });
}

}  // namespace ref_forms

Ref read_ref(record::Source& source) {
  const record::Content input = source.take_content();
  const record::Flavour& flavour = source.flavour();
  if (CardRef card; ref_forms::try_card_ref(input, flavour, card)) return Ref{std::move(card)};
  if (SiblingRef sibling; ref_forms::try_sibling(input, flavour, sibling)) return Ref{std::move(sibling)};
  if (PathRef path; ref_forms::try_path(input, flavour, path)) return Ref{std::move(path)};
  throw ReadError(record::no_untagged_match("Ref"));
}

void write_sibling_ref(record::Sink& sink, const SiblingRef& sibling) {
  record::write_record(sink, sibling_spec(), &sibling);
}

void write_path_ref(record::Sink& sink, const PathRef& path) {
  if (!text::is_valid_utf8(path.path)) throw WriteError(std::string(kPathNotUtf8));
  sink.string(path.path);
}

void write_ref(record::Sink& sink, const Ref& ref) {
  if (const auto* card = std::get_if<CardRef>(&ref.form)) {
    record::Codec<CardRef>::write(sink, *card);
  } else if (const auto* sibling = std::get_if<SiblingRef>(&ref.form)) {
    write_sibling_ref(sink, *sibling);
  } else {
    write_path_ref(sink, std::get<PathRef>(ref.form));
  }
}

Json ref_to_json_value(const Ref& ref) { return record::write_value(ref); }

std::string write_ref_yaml(const Ref& ref) { return record::write_yaml(ref); }

}  // namespace velk::spec

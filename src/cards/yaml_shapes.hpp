#pragma once

// YAML documents reach the envelope readers as JSON values read with the
// YAML flavour. Two rules of YAML cards hold there and not in JSON: a record
// is a mapping only (no array form), and an empty value where a record, a
// map or a list is expected reads as one without members.

#include <string_view>

#include "base/json/json.hpp"
#include "base/record/record.hpp"

namespace velk::cards {

inline bool reads_yaml(const record::Source& source) { return &source.flavour() == &record::kYamlFlavour; }

// In YAML, refuses a sequence in place of a record named `label` and gives
// true for an empty value (consumed), which the caller reads as an empty
// mapping.
inline bool yaml_empty_record(record::Source& source, std::string_view label) {
  if (!reads_yaml(source)) return false;
  const auto kind = source.peek();
  if (kind == record::Kind::Array) source.fail_invalid_type(label);
  if (kind != record::Kind::Null) return false;
  source.take_null();
  return true;
}

// A declared record read under the YAML rules above.
template <typename T>
struct YamlRecordCodec {
  static T read(record::Source& source) {
    const auto& spec = describe(record::Tag<T>{});
    if (yaml_empty_record(source, spec.label)) {
      return record::read_from_value<T>(Json::object(), record::kYamlFlavour);
    }
    return record::Codec<T>::read(source);
  }
  static void write(record::Sink& sink, const T& value) { record::Codec<T>::write(sink, value); }
};

// A map or list read by `Inner`; in YAML an empty value gives it empty.
template <typename Inner>
struct YamlEmptyCollectionCodec {
  using Value = decltype(Inner::read(std::declval<record::Source&>()));
  static Value read(record::Source& source) {
    if (reads_yaml(source) && source.peek() == record::Kind::Null) {
      source.take_null();
      return Value{};
    }
    return Inner::read(source);
  }
  static void write(record::Sink& sink, const Value& value) { Inner::write(sink, value); }
};

}  // namespace velk::cards

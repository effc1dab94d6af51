#pragma once

// Codecs of the envelope members that carry a rule of their own: each reads
// its value, applies the rule at once and fails at the value with the rule's
// text.

#include <map>
#include <string>

#include "base/record/sink.hpp"
#include "base/record/source.hpp"
#include "spec/identity/card_kind.hpp"
#include "spec/identity/version_rules.hpp"
#include "spec/kinds/utc_instant_codec.hpp"

namespace velk::cards {

// A card's version as registered: an exact version or a partial one of one
// or two numbers, kept as written.
using VersionPin = spec::RegisterVersion;

// The expectation text of a version that is not a string.
inline constexpr std::string_view kVersionPinExpected =
    "a semver triple pin (e.g. \"1.4.2\") or bare partial scope (e.g. \"1\", \"1.0\")";

struct VersionPinCodec {
  static VersionPin read(record::Source& source);
  static void write(record::Sink& sink, const VersionPin& pin) { sink.string(pin.text); }
};

// An origin commit: 7 to 40 characters, each 0-9 or a-f.
struct OriginCommitCodec {
  static std::string read(record::Source& source);
  static void write(record::Sink& sink, const std::string& commit) { sink.string(commit); }
};

// Annotations: qualified keys to texts of at most 4096 units, in ascending
// key order; a repeated key keeps its last value.
using AnnotationMap = std::map<std::string, std::string>;

// What the annotation limit counts: card files count bytes of UTF-8, a
// metadata dict given from Python counts characters.
enum class AnnotationLimit { Bytes, Characters };

template <AnnotationLimit Limit>
struct BasicAnnotationMapCodec {
  static AnnotationMap read(record::Source& source);
  static void write(record::Sink& sink, const AnnotationMap& annotations);
};

using AnnotationMapCodec = BasicAnnotationMapCodec<AnnotationLimit::Bytes>;

// A binding id: a UUID text of version 7, kept as its lowercase hyphenated
// form.
struct BindingIdCodec {
  static std::string read(record::Source& source);
  static void write(record::Sink& sink, const std::string& id) { sink.string(id); }
};

using spec::UtcInstantCodec;

}  // namespace velk::cards

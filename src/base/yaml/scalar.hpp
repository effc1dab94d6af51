#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/yaml/node.hpp"

namespace velk::yaml {

// The tags of the YAML core schema that give a scalar its type.
inline constexpr std::string_view kBoolTag = "tag:yaml.org,2002:bool";
inline constexpr std::string_view kIntTag = "tag:yaml.org,2002:int";
inline constexpr std::string_view kFloatTag = "tag:yaml.org,2002:float";
inline constexpr std::string_view kNullTag = "tag:yaml.org,2002:null";

// What a scalar stands for once typed.
struct ScalarValue {
  enum class Kind {
    kNull,
    kBoolean,
    kUnsigned,     // an integer from 0 to 2^64-1
    kSigned,       // an integer from -2^63 to -1 (or written "-0")
    kFloat,        // a finite float, or an infinity or NaN from their spellings
    kWideInteger,  // an integer that needs more than 64 but at most 128 bits
    kText,
  };

  Kind kind = Kind::kText;
  bool boolean = false;
  std::uint64_t unsigned_value = 0;
  std::int64_t signed_value = 0;
  double float_value = 0.0;
  // kText: the text (left empty by scalar_type). kWideInteger: the value in
  // decimal, "-" first when negative.
  std::string text;
};

// Types a scalar node. A scalar tagged !!bool, !!int, !!float or !!null
// (whatever its style) must spell a value of that type, else a YamlError
// "invalid value: string \"...\", expected a boolean" (an integer, a float,
// null) at the node; any other tag not starting with "!" gives text. A
// local tag is ignored. Otherwise plain scalars are typed by their spelling
// (`resolve_plain_scalar`) and quoted and block scalars are text.
ScalarValue resolve_scalar(const Node& scalar);

// As resolve_scalar, without a copy of a text: a kText value's text is left
// empty, the node's own text being the value.
ScalarValue scalar_type(const Node& scalar);

// Whether typing a scalar can fail or give a kWideInteger: a core-schema tag
// its text may not spell, or a plain scalar typed by its spelling whose text
// is long enough for an integer beyond 64 bits (19 characters: any shorter
// integer text, a sign and 18 digits or 0x and 16 hex digits, fits). Any
// other scalar types without failing, as something narrower.
bool may_fail_or_widen(const Node& scalar);

// Types the text of an untagged plain scalar, the first rule that fits:
// empty, ~, null, Null, NULL give null; true/True/TRUE/false/False/FALSE a
// boolean; an integer (optional sign; decimal digits, or 0x, 0o, 0b and
// digits of that base) a number; a decimal float with a finite value, or
// .inf/.Inf/.INF (optionally signed) or .nan/.NaN/.NAN, a float; anything
// else, digit strings with a leading zero such as 0123 included, text.
ScalarValue resolve_plain_scalar(std::string_view text);

// Whether a text written as a plain scalar would read back as something
// other than this text, looks like a number (0123, 1e400), or would read as
// something else to a YAML 1.1 reader (PyYAML, ruamel.yaml): the boolean
// words yes, no, on, off, y, n in any case, numbers with underscores or in
// base 60 (1_000, 1:30), dates and timestamps (2024-01-02), the value key
// "=" and the merge key "<<". Such texts are written quoted.
bool needs_quotes_to_stay_text(std::string_view text);

}  // namespace velk::yaml

#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/failure/failure.hpp"

#include "base/value/json.hpp"

namespace velk::yaml {

// A failure of writing YAML; its text is the emitter's problem.
class EmitError : public velk::Failure {
 public:
  using velk::Failure::Failure;
  FailureReport report() const override;
};

// Writes one YAML document into a text, node by node, in block style: a
// nested mapping indented by two spaces under its key, the items of a
// sequence under a key starting with "- " at the key's column, an empty
// mapping as {} and an empty sequence as []. Lines are never folded and
// non-ASCII characters are written as they are. No "---" or "..." marker
// around a mapping or sequence; the text ends with a line break.
//
// Keys are written with `write_text` like any text. Calls must form one
// well-nested node (a mapping alternates keys and values). After a failure
// the emitter is spent.
class Emitter {
 public:
  Emitter();
  ~Emitter();
  Emitter(const Emitter&) = delete;
  Emitter& operator=(const Emitter&) = delete;

  // `local_tag` is written before the mapping when not empty ("!pre").
  void begin_mapping(std::string_view local_tag = {});
  void end_mapping();
  void begin_sequence();
  void end_sequence();

  // A text that reads back as the same text: a literal block when it holds
  // a line break; single-quoted when it would otherwise read as null, a
  // boolean or a number or looks like one (the empty text, ~, true, 0x1F,
  // 1.5, .inf, 0123), or is one of YAML 1.1's boolean words yes, no, on,
  // off, y, n in any case (which older readers take for booleans); else
  // plain where YAML allows, quoted where it must.
  void write_text(std::string_view text);
  void write_integer(std::int64_t value);
  void write_unsigned(std::uint64_t value);
  // The fewest digits that read back the same: 1.0, 1e16, 1.5e-7, .nan, .inf, -.inf.
  void write_float(double value);
  // As write_float, with the fewest digits that read back as the same
  // single-precision value (0.7, 1e13).
  void write_single(float value);
  void write_boolean(bool value);
  void write_null();
  // An array as a sequence, an object as a mapping of its members in the
  // order it holds them, the scalars as above. json::ValueTooDeepError past
  // the nesting limit of JSON values.
  void write_json(const Json& value);

  // Ends the document and gives its text.
  std::string finish();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace velk::yaml

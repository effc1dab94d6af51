#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/failure/read_error.hpp"
#include "base/record/content.hpp"
#include "base/record/messages.hpp"
#include "base/value/json.hpp"

namespace velk::record {

// The four inputs a record is read from. Their rules differ in a few places:
// repeated member names (text, YAML and buffered values show them, a parsed
// value has collapsed them), integer tags and member keys other than texts
// (buffered values only), the message for elements left over in positional
// form, records in positional form (never from YAML) and the integer
// messages of YAML.
enum class Form { Text, Parsed, Buffered, Yaml };

// Bytes come only from buffered values that Python handed over.
enum class Kind { Null, Boolean, Unsigned, Signed, Float, String, Array, Object, Bytes };

// A member's key as a record resolves it. Every input gives names; a
// buffered map that Python handed over may also give an unsigned integer
// (the member's position), bytes that are not UTF-8 (a name no member has,
// shown with U+FFFD for each bad sequence), or a key of another kind.
struct MemberKey {
  enum class Form { Name, Position, Unmatched, Other };
  Form form = Form::Name;
  // Name and Unmatched: the name; Other: the key as a message names a value
  // found ("integer `-1`").
  std::string text;
  std::uint64_t position = 0;  // Position
};

enum class Container { Array, Object };

// A pull reader over one input. The record readers walk it value by value:
// peek() tells the kind of the next value, a take_ call consumes a scalar,
// enter_/next_/leave_ walk an array or object. Every value that is looked at
// must be consumed (taken, skipped or captured) before the next one.
class Source {
 public:
  explicit Source(const Flavour& flavour) : flavour_(&flavour) {}
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
  virtual ~Source() = default;

  const Flavour& flavour() const { return *flavour_; }
  void use_flavour(const Flavour& flavour) { flavour_ = &flavour; }
  virtual Form form() const = 0;

  // A buffered value that readers only inspect: the alternatives of an
  // untagged union try it in turn, a flattened part reads the members its
  // record set aside. Unlike a value handed over to be taken apart, it does
  // not read an empty object as the unit of a one-member enumeration object.
  bool inspected() const { return inspected_; }
  void mark_inspected() { inspected_ = true; }

  virtual Kind peek() = 0;
  // The kind of the next value for a reader that asks for `wanted` (a
  // String, an Array or an Object). The JSON inputs give peek(); YAML may
  // read a node as asked: a scalar as its text, an empty scalar as an empty
  // sequence or mapping (see YamlSource).
  virtual Kind peek_for(Kind /*wanted*/) { return peek(); }
  // The name of the local tag on the next value ("pre" for !pre, "!" for a
  // lone !), or none. Only YAML has tags; the other calls read a tagged
  // value as if it had none.
  virtual std::optional<std::string> peek_tag() { return std::nullopt; }
  virtual void take_null() = 0;
  virtual bool take_boolean() = 0;
  virtual std::uint64_t take_unsigned() = 0;
  virtual std::int64_t take_signed() = 0;
  virtual double take_float() = 0;
  virtual std::string take_string() = 0;

  // Enters the array that is next; gives its length when known beforehand.
  virtual std::optional<std::size_t> enter_array() = 0;
  // Moves to the next element; false at the end (the end is not consumed).
  virtual bool next_element() = 0;
  // Leaves the array after `taken` elements were read; elements left over
  // fail with the input's own message.
  virtual void leave_array(std::size_t taken) = 0;

  // Enters the object that is next; gives its member count when known.
  virtual std::optional<std::size_t> enter_object() = 0;
  // The next member's name, or nothing at the end (the end is not consumed).
  // A buffered map's key that is no text (nor bytes holding UTF-8) fails as
  // a value read as a text fails.
  virtual std::optional<std::string> next_key() = 0;
  // The next member's key as a record resolves it, or nothing at the end.
  virtual std::optional<MemberKey> next_member_key();
  virtual void leave_object() = 0;

  // A value read by variant name: the kind of the next value (text accepts
  // only a string or an object here), and the close of the one-member object.
  virtual Kind peek_enum() = 0;
  virtual void leave_enum_object() = 0;

  // Consumes the next value unexamined.
  virtual void skip() = 0;
  // Consumes the next value whole.
  virtual Json take_json() = 0;
  virtual Content take_content() = 0;

  // The text of the next value for a wrong-type or wrong-value message.
  // Scalars are consumed, arrays and objects are not. YAML words it from the
  // node as written; the other inputs from the kind and the value taken.
  virtual std::string take_found();

  // An error at the current place of the input (only text has places).
  virtual ReadError error_here(std::string message) = 0;
  // An error at the next byte of the input (only text has places).
  [[noreturn]] virtual void fail_at_next(std::string message) = 0;
  // Gives an error that left a reader of an array or object without a place
  // the place where the enclosing reader stands once it has tried to close
  // that array or object. Errors that have a place pass unchanged.
  virtual ReadError place(ReadError error, Container container) = 0;

  // Helpers that build and raise the common refusals at the current place.
  [[noreturn]] void fail_invalid_type(std::string_view expected);
  [[noreturn]] void fail_here(std::string message) { throw error_here(std::move(message)); }

 private:
  const Flavour* flavour_;
  bool inspected_ = false;
};

// Words the messages of what is read while it lives with another flavour,
// then gives the source its own back.
class FlavourScope {
 public:
  FlavourScope(Source& source, const Flavour& flavour) : source_(source), own_(source.flavour()) {
    source.use_flavour(flavour);
  }
  FlavourScope(const FlavourScope&) = delete;
  FlavourScope& operator=(const FlavourScope&) = delete;
  ~FlavourScope() { source_.use_flavour(own_); }

 private:
  Source& source_;
  const Flavour& own_;
};

// Runs `body` (the walk of one array or object) and gives an error without a
// place the place the input's own reader would give it.
template <typename Body>
void within(Source& source, Container container, Body&& body) {
  try {
    body();
  } catch (ReadError& error) {
    if (error.position()) throw;
    throw source.place(std::move(error), container);
  }
}

}  // namespace velk::record

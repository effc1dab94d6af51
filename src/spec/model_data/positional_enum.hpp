#pragma once

// Name-valued enumerations of model and data specs. Beside the record
// layer's rules, a value held back for later reading (a meta record that
// came before its tag) may also give the value's position as a number.

#include <cstddef>
#include <string>

#include "base/record/record.hpp"

namespace velk::spec {

// The position read from a held value; fails "variant index 0 <= i < N"
// past the last position.
std::size_t read_enum_position(record::Source& source, std::size_t count);

// For an enumeration E whose values are 0 .. Count-1 in declaration order.
template <typename E, std::size_t Count>
struct PositionalEnumCodec {
  static E read(record::Source& source) {
    if (source.form() == record::Form::Buffered && source.peek() == record::Kind::Unsigned) {
      return static_cast<E>(read_enum_position(source, Count));
    }
    return describe(record::Tag<E>{}).read(source);
  }
  static void write(record::Sink& sink, E value) { describe(record::Tag<E>{}).write(sink, value); }
};

}  // namespace velk::spec

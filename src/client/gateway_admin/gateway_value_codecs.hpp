#pragma once

// Member readers shared by the gateway administration records: the money
// rules, model identifiers, nonzero counts, UUIDs and sets of names.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "base/record/record.hpp"
#include "spec/identity/gateway_fields.hpp"

namespace velk::client {

// A currency code: exactly three ASCII capital letters, kept as given.
// Throws spec::GatewayFieldError (field "currency").
std::string check_currency_code(std::string_view text);

// A JSON string under check_currency_code; a broken rule fails at the end of
// the string with "gateway field currency is invalid: ...".
struct CurrencyCodec {
  static std::string read(record::Source& source);
  static void write(record::Sink& sink, const std::string& value) { sink.string(value); }
};

// A JSON string under the non-negative decimal rule, held in canonical form
// ("gateway field decimal is invalid: ..." when broken).
struct DecimalCodec {
  static std::string read(record::Source& source);
  static void write(record::Sink& sink, const std::string& value) { sink.string(value); }
};

// A model identifier: 1 to 255 bytes of UTF-8 without control characters.
struct ModelIdentifierCodec {
  static std::string read(record::Source& source);
  static void write(record::Sink& sink, const std::string& value) { sink.string(value); }
};

// An integer from 1 to 2^64-1; zero and negative integers fail with the
// invalid-value message, every other value with the invalid-type message,
// both expecting "a nonzero u64".
struct NonzeroCountCodec {
  static std::uint64_t read(record::Source& source);
  static void write(record::Sink& sink, std::uint64_t value) { sink.unsigned_integer(value); }
};

// A set of enumeration values read from an array (repeats merged) and
// written in declaration order.
template <typename E>
struct EnumSetCodec {
  static std::set<E> read(record::Source& source) {
    const std::vector<E> listed = record::Codec<std::vector<E>>::read(source);
    return std::set<E>(listed.begin(), listed.end());
  }
  static void write(record::Sink& sink, const std::set<E>& values) {
    sink.begin_array();
    for (E value : values) record::Codec<E>::write(sink, value);
    sink.end_array();
  }
};

// Makes the struct variant at `index` of a union U, holding the record X,
// take only the object form of its members from a JSON value (the text
// reader still takes the positional form): an array there is refused with
// "invalid type: sequence, expected struct variant".
template <typename U, typename X>
void read_variant_object_only_from_values(record::UnionSpec& spec, std::size_t index) {
  spec.variants.at(index).read = [](record::Source& source, void* value, const record::VariantSpec& variant) {
    if (source.form() != record::Form::Text && source.peek() == record::Kind::Array) {
      source.fail_invalid_type("struct variant");
    }
    X body{};
    record::read_record(source, describe(record::Tag<X>{}), &body, variant.label);
    static_cast<U*>(value)->template emplace<X>(std::move(body));
  };
}

}  // namespace velk::client

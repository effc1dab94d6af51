#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/record/shape.hpp"
#include "base/record/sink.hpp"
#include "base/record/source.hpp"
#include "base/value/ordered_map.hpp"

namespace velk::record {

// Readers and writers of single values. A codec is a type with
// `static T read(Source&)` and `static void write(Sink&, const T&)`;
// `Codec<T>` is the codec a member of type T gets unless its declaration
// names another one.

std::string read_text(Source& source);
bool read_boolean(Source& source);
std::uint8_t read_u8(Source& source);
std::uint16_t read_u16(Source& source);
std::uint32_t read_u32(Source& source);
std::uint64_t read_u64(Source& source);
// An unsigned 64-bit size, named "usize" in messages.
std::uint64_t read_usize(Source& source);
std::int8_t read_i8(Source& source);
std::int32_t read_i32(Source& source);
std::int64_t read_i64(Source& source);
// A number rounded to single precision; a finite number beyond the
// single-precision range fails with the invalid-value message ("invalid
// value: floating point `1e39`, expected f32").
float read_f32(Source& source);
double read_f64(Source& source);
Json read_json_value(Source& source);
Json read_json_object(Source& source);

// The nearest single-precision value; beyond the single-precision range an
// infinity.
float narrow_to_f32(double value);

template <typename T>
struct Codec;

template <>
struct Codec<std::string> {
  static std::string read(Source& source) { return read_text(source); }
  static void write(Sink& sink, const std::string& value) { sink.string(value); }
  static Shape shape() { return {Shape::Kind::Text}; }
};

template <>
struct Codec<bool> {
  static bool read(Source& source) { return read_boolean(source); }
  static void write(Sink& sink, bool value) { sink.boolean(value); }
  static Shape shape() { return {Shape::Kind::Boolean}; }
};

template <>
struct Codec<std::uint8_t> {
  static std::uint8_t read(Source& source) { return read_u8(source); }
  static void write(Sink& sink, std::uint8_t value) { sink.unsigned_integer(value); }
  static Shape shape() { return {Shape::Kind::Integer}; }
};

template <>
struct Codec<std::uint16_t> {
  static std::uint16_t read(Source& source) { return read_u16(source); }
  static void write(Sink& sink, std::uint16_t value) { sink.unsigned_integer(value); }
  static Shape shape() { return {Shape::Kind::Integer}; }
};

template <>
struct Codec<std::uint32_t> {
  static std::uint32_t read(Source& source) { return read_u32(source); }
  static void write(Sink& sink, std::uint32_t value) { sink.unsigned_integer(value); }
  static Shape shape() { return {Shape::Kind::Integer}; }
};

template <>
struct Codec<std::uint64_t> {
  static std::uint64_t read(Source& source) { return read_u64(source); }
  static void write(Sink& sink, std::uint64_t value) { sink.unsigned_integer(value); }
  static Shape shape() { return {Shape::Kind::Integer}; }
};

template <>
struct Codec<std::int8_t> {
  static std::int8_t read(Source& source) { return read_i8(source); }
  static void write(Sink& sink, std::int8_t value) { sink.signed_integer(value); }
  static Shape shape() { return {Shape::Kind::Integer}; }
};

template <>
struct Codec<std::int32_t> {
  static std::int32_t read(Source& source) { return read_i32(source); }
  static void write(Sink& sink, std::int32_t value) { sink.signed_integer(value); }
  static Shape shape() { return {Shape::Kind::Integer}; }
};

template <>
struct Codec<std::int64_t> {
  static std::int64_t read(Source& source) { return read_i64(source); }
  static void write(Sink& sink, std::int64_t value) { sink.signed_integer(value); }
  static Shape shape() { return {Shape::Kind::Integer}; }
};

template <>
struct Codec<float> {
  static float read(Source& source) { return read_f32(source); }
  static void write(Sink& sink, float value) { sink.single(value); }
  static Shape shape() { return {Shape::Kind::Number}; }
};

template <>
struct Codec<double> {
  static double read(Source& source) { return read_f64(source); }
  static void write(Sink& sink, double value) { sink.double_float(value); }
  static Shape shape() { return {Shape::Kind::Number}; }
};

// Any JSON value, null included, held unchanged.
template <>
struct Codec<Json> {
  static Json read(Source& source) { return read_json_value(source); }
  static void write(Sink& sink, const Json& value) { sink.json(value); }
  static Shape shape() { return {Shape::Kind::Any}; }
};

// A JSON object held unchanged ("a map" when refused). Name it in a member
// declaration: `required<&T::metadata, JsonObjectCodec>("metadata")`.
struct JsonObjectCodec {
  static Json read(Source& source) { return read_json_object(source); }
  static void write(Sink& sink, const Json& value) { sink.json(value); }
  static Shape shape() { return {Shape::Kind::Object}; }
};

// Null is absent; anything else is read by the inner codec. A YAML node
// with a local tag is never null (!minor with nothing after it names a
// variant).
template <typename Inner>
struct OptionalCodec {
  using Value = decltype(Inner::read(std::declval<Source&>()));
  static std::optional<Value> read(Source& source) {
    if (!source.peek_tag() && source.peek() == Kind::Null) {
      source.take_null();
      return std::nullopt;
    }
    return Inner::read(source);
  }
  static void write(Sink& sink, const std::optional<Value>& value) {
    if (value) {
      Inner::write(sink, *value);
    } else {
      sink.null();
    }
  }
  static Shape shape() { return either_shape({shape_of<Inner>(), {Shape::Kind::Null}}); }
};

// Null reads as the value's default (an empty list, say); anything else is
// read by the inner codec. Written by the inner codec. For members a peer
// sends as null where it has nothing to give:
// `defaulted<&T::list, NullAsDefaultCodec<Codec<std::vector<X>>>>("list")`.
template <typename Inner>
struct NullAsDefaultCodec {
  using Value = decltype(Inner::read(std::declval<Source&>()));
  static Value read(Source& source) {
    if (!source.peek_tag() && source.peek() == Kind::Null) {
      source.take_null();
      return Value{};
    }
    return Inner::read(source);
  }
  static void write(Sink& sink, const Value& value) { Inner::write(sink, value); }
  static Shape shape() { return shape_of<Inner>(); }
};

// Room reserved ahead for a list of known length: at most 1 MiB worth.
inline constexpr std::size_t kReserveBytes = std::size_t{1} << 20;

template <typename Inner>
struct ListCodec {
  using Element = decltype(Inner::read(std::declval<Source&>()));
  static std::vector<Element> read(Source& source) {
    if (source.peek_for(Kind::Array) != Kind::Array) source.fail_invalid_type("a sequence");
    std::vector<Element> list;
    if (const auto length = source.enter_array()) {
      list.reserve(std::min(*length, kReserveBytes / sizeof(Element)));
    }
    within(source, Container::Array, [&] {
      while (source.next_element()) list.push_back(Inner::read(source));
      source.leave_array(list.size());
    });
    return list;
  }
  static void write(Sink& sink, const std::vector<Element>& list) {
    sink.begin_array();
    for (const auto& element : list) Inner::write(sink, element);
    sink.end_array();
  }
  static Shape shape() { return list_shape(shape_of<Inner>()); }
};

// A map from text to values kept in insertion order; a name given again
// keeps its first place and takes the later value.
template <typename X>
class InsertionMap {
 public:
  using Entries = json::OrderedMap<std::string, X>;

  void insert_or_assign(std::string key, X value) {
    // emplace moves nothing when the name exists.
    const auto [entry, added] = entries_.emplace(std::move(key), std::move(value));
    if (!added) entry->second = std::move(value);
  }
  const Entries& entries() const { return entries_; }
  friend bool operator==(const InsertionMap&, const InsertionMap&) = default;

 private:
  Entries entries_;
};

// Maps from text: `Map` is std::map (sorted by key bytes) or InsertionMap.
template <typename Map, typename Inner>
struct MapCodec {
  static Map read(Source& source) {
    if (source.peek_for(Kind::Object) != Kind::Object) source.fail_invalid_type("a map");
    Map map;
    source.enter_object();
    within(source, Container::Object, [&] {
      while (auto key = source.next_key()) map.insert_or_assign(std::move(*key), Inner::read(source));
      source.leave_object();
    });
    return map;
  }
  static void write(Sink& sink, const Map& map) {
    sink.begin_object();
    for (const auto& [key, value] : entries_of(map)) {
      sink.key(key);
      Inner::write(sink, value);
    }
    sink.end_object();
  }
  static Shape shape() { return map_shape(shape_of<Inner>()); }

 private:
  template <typename X>
  static const std::map<std::string, X>& entries_of(const std::map<std::string, X>& map) {
    return map;
  }
  template <typename X>
  static const typename InsertionMap<X>::Entries& entries_of(const InsertionMap<X>& map) {
    return map.entries();
  }
};

template <typename X>
struct Codec<std::optional<X>> : OptionalCodec<Codec<X>> {};

template <typename X>
struct Codec<std::vector<X>> : ListCodec<Codec<X>> {};

template <typename X>
struct Codec<std::map<std::string, X>> : MapCodec<std::map<std::string, X>, Codec<X>> {};

template <typename X>
struct Codec<InsertionMap<X>> : MapCodec<InsertionMap<X>, Codec<X>> {};

}  // namespace velk::record

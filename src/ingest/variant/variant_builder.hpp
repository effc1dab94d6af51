#pragma once

// A writer of the Parquet Variant binary encoding: one value (a primitive, or
// lists and objects nested in one another) and the field-name dictionary of
// its metadata. Every offset, count and field id is written with the
// narrowest width that holds it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/failure/failure.hpp"

namespace velk::ingest {

// The two byte strings of one Variant value.
struct VariantBytes {
  std::string metadata;
  std::string value;
};

// A builder used out of order: a value where none may stand, a field of an
// object given out of name order or without a name, finishing an open list
// or object, or finishing with no value.
class VariantBuilderError : public Failure {
 public:
  using Failure::Failure;
  FailureReport report() const override;
};

class VariantBuilder {
 public:
  // Primitives. At the top level the single value; in an open list the next
  // element; in an open object the field under the name given just before.
  void append_null();
  void append_bool(bool value);
  // The narrowest of int8, int16, int32 and int64 that holds the value.
  void append_int(std::int64_t value);
  void append_double(double value);
  // A decimal16 of the integer with scale 0.
  void append_decimal16(std::uint64_t value);
  // A short string below 64 bytes, else a string.
  void append_string(std::string_view text);

  // Opens a list or object in the place a primitive would take; each is
  // ended by finish_container().
  void begin_list();
  void begin_object();
  void finish_container();

  // Names the next field of the open object. Names are given in ascending
  // byte order within one object, each once.
  void field_name(std::string_view name);

  // Whether the open object takes a field of that name next: it has no
  // field yet, or the name sorts after its last one.
  bool takes_field_name(std::string_view name) const;

  // Whether the top-level value has been appended (or opened).
  bool has_value() const { return has_value_; }

  // Writes the metadata of the value. Fails with "VariantBuilder is empty;
  // append a top-level value before calling finish()" when nothing was
  // appended.
  void finish();
  // The bytes of the finished value, kept until clear().
  std::string_view metadata() const { return metadata_; }
  std::string_view value() const { return value_; }

  // Forgets the value; the builder keeps its memory for the next one.
  void clear();

 private:
  // An open list or object. Its members' offsets (and an object's field
  // ids) are the tails of starts_ (and field_ids_) from the positions it
  // opened at.
  struct Frame {
    bool object = false;
    bool name_pending = false;
    std::size_t data_start = 0;  // where the members' bytes begin in value_
    std::size_t first_start = 0;
    std::size_t first_field_id = 0;
  };

  void before_value();
  void begin_container(bool object);
  std::uint32_t field_id(std::string_view name);
  std::string_view name_of(std::uint32_t id) const;

  std::string value_;
  std::string metadata_;
  std::vector<Frame> open_;
  std::vector<std::uint32_t> starts_;
  std::vector<std::uint32_t> field_ids_;
  bool has_value_ = false;
  // The dictionary: the names in order of entry, end to end, and where
  // each ends; looked up by a scan while it is small, else through ids_.
  std::string name_bytes_;
  std::vector<std::size_t> name_ends_;
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> ids_;
  bool names_sorted_ = true;
};

}  // namespace velk::ingest

#pragma once

// One JSON text as one Parquet Variant value: what an open JSON column of an
// ingest table holds for a row.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json/json_lexer.hpp"
#include "ingest/variant/variant_builder.hpp"
#include "ingest/variant/variant_issue.hpp"

namespace velk::ingest {

// Lists and objects nest at most this deep (the root list or object is
// level 1).
inline constexpr std::uint32_t kMaxVariantDepth = 64;
// Metadata and value together hold at most this many bytes.
inline constexpr std::uint64_t kMaxVariantBytes = 8388608;

// The encoder behind encode_json_as_variant, kept from one value to the
// next so that a value costs no memory of its own.
class JsonVariantEncoder {
 public:
  // Encodes the text, which must be one JSON value the JSON lexer reads or
  // skips without failing; the issue, if any, as encode_json_as_variant
  // gives it. The bytes stay in metadata() and value() until the next call.
  std::optional<VariantIssue> encode(std::string_view text);
  // Reads one value from the lexer, standing at it, as the JSON reader
  // reads it (throwing the reader's ReadError where it refuses the value),
  // and encodes it as encode() encodes its text.
  std::optional<VariantIssue> encode_read(json::Lexer& lexer);
  std::string_view metadata() const { return builder_.metadata(); }
  std::string_view value() const { return builder_.value(); }

 private:
  // One value of the text, in a flat index in document order (a node
  // before its members): its bytes, its member name's bytes (quotes
  // included) inside an object, the index just past its members, and how
  // many members it has.
  struct Node {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t name_start = 0;
    std::size_t name_end = 0;
    std::size_t after = 0;
    std::size_t members = 0;
  };
  // An object member by its decoded name.
  struct Member {
    std::string_view name;
    std::size_t node = 0;
  };
  // A step of the path to the place being encoded: a list position, or
  // (`index`) the node whose member name it is.
  struct Step {
    bool is_index = false;
    std::size_t index = 0;
  };

  void index_nodes();
  void read_and_encode(json::Lexer& lexer, std::uint32_t parent_depth);
  std::optional<VariantIssue> encode_nodes();
  std::optional<VariantIssue> finish();
  std::optional<std::string_view> decoded_string(std::size_t start, std::size_t end);
  bool collect_members(std::size_t node);
  std::string pointer() const;
  void encode_node(std::size_t node, const std::string_view* name, std::uint32_t parent_depth);
  void encode_object(std::size_t node, const std::string_view* name, std::uint32_t parent_depth);
  void encode_number(std::string_view text, const std::string_view* name);
  void scan_too_deep_subtree(std::size_t root);

  std::string_view text_;
  std::vector<Node> nodes_;
  std::vector<std::size_t> open_;
  // The members of the objects being encoded, innermost last.
  std::vector<Member> members_;
  // Decoded names that are not bytes of the text, at stable addresses.
  std::deque<std::string> decoded_names_;
  std::vector<Step> path_;
  VariantBuilder builder_;
  VariantIssueSlots slots_;
  // Whether the value being read is encoded as it is read.
  bool direct_ = false;
};

// The Variant of the text, or the one issue to report. JSON maps as:
// null, booleans; integers to the narrowest of int8..int64, above the int64
// range to a decimal16 of scale 0; numbers with ".", "e" or "E" to doubles;
// strings to short strings below 64 bytes, else strings; lists in order;
// objects with one field per distinct name (the last occurrence wins), in
// ascending byte order of the names. Invalid JSON is reported first, then a
// number without a Variant form, then a list or object deeper than
// kMaxVariantDepth, each the first of its kind in walk order (a node before
// its members, object members in name order); a value over kMaxVariantBytes
// is reported before any of them.
std::variant<VariantBytes, VariantIssue> encode_json_as_variant(std::string_view text);

}  // namespace velk::ingest

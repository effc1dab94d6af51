#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/json/value_depth.hpp"
#include "base/record/messages.hpp"
#include "base/value/json.hpp"

namespace velk::record {

// A buffered value: a whole value captured before the reader knows how to
// read it (a tagged union's body, an untagged union's input, the members a
// record with a flattened part did not claim), or a value Python handed
// over. Objects are held as a list of (key, value) pairs, so a repeated name
// stays two pairs. A key is a text, except in maps Python handed over,
// whose keys may be bytes, integers or values of any other kind.
class Content {
 public:
  // Bytes given as bytes, not as text.
  struct Bytes {
    std::string data;
    friend bool operator==(const Bytes&, const Bytes&) = default;
  };
  using Sequence = std::vector<Content>;
  using Entries = std::vector<std::pair<Content, Content>>;
  using Value =
      std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string, Sequence, Entries, Bytes>;

  Content() : value_(nullptr) {}
  explicit Content(Value value) : value_(std::move(value)) {}

  const Value& value() const { return value_; }
  Value& value() { return value_; }

 private:
  Value value_;
};

// The text of a key or value that is a text, or bytes holding UTF-8; null
// otherwise.
const std::string* text_of(const Content& content);

// The value as a message names a value found ("integer `5`", "byte array").
std::string found_content(const Content& value, const Flavour& flavour);

// Nesting limit shared by every reader of values in memory: 128 levels of
// arrays and objects, counted from the outermost value read.
inline constexpr std::size_t kDepthLimit = json::kMaxValueDepth;
inline constexpr const char* kRecursionLimit = "recursion limit exceeded";

// The buffered copy of a parsed value that stands inside `enclosing` open
// arrays and objects. Fails with "recursion limit exceeded" when the value
// would reach beyond kDepthLimit levels.
Content content_from_json(const Json& value, std::size_t enclosing = 0);

// The parsed value of a buffered one that stands inside `enclosing` open
// arrays and objects: a repeated name keeps its first position and takes its
// later value. Fails as content_from_json does, and as a map with text keys
// fails where a key is no text ("invalid type: integer `1`, expected a
// string"; bytes that are not UTF-8: "invalid value: byte array, ...") and a
// JSON value where bytes stand ("invalid type: byte array, expected any
// valid JSON value").
Json json_from_content(const Content& content, std::size_t enclosing = 0);

// Whether `content` nests arrays and objects more than `levels` deep; safe
// on a value of any depth (see json::nests_deeper_than).
bool nests_deeper_than(const Content& content, std::size_t levels);

}  // namespace velk::record

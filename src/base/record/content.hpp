#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/json/json.hpp"
#include "base/json/value_depth.hpp"

namespace velk::record {

// A buffered value: a whole value captured before the reader knows how to
// read it (a tagged union's body, an untagged union's input, the members a
// record with a flattened part did not claim). Objects are held as a list of
// (name, value) pairs, so a repeated name stays two pairs.
class Content {
 public:
  using Sequence = std::vector<Content>;
  using Entries = std::vector<std::pair<std::string, Content>>;
  using Value = std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string,
                             Sequence, Entries>;

  Content() : value_(nullptr) {}
  explicit Content(Value value) : value_(std::move(value)) {}

  const Value& value() const { return value_; }
  Value& value() { return value_; }

 private:
  Value value_;
};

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
// later value. Fails as content_from_json does.
Json json_from_content(const Content& content, std::size_t enclosing = 0);

// Whether `content` nests arrays and objects more than `levels` deep; safe
// on a value of any depth (see json::nests_deeper_than).
bool nests_deeper_than(const Content& content, std::size_t levels);

}  // namespace velk::record

#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/json/json.hpp"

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

// The buffered copy of a parsed value. Fails with "recursion limit exceeded"
// beyond the nesting limit of the readers.
Content content_from_json(const Json& value);

// The parsed value of a buffered one: a repeated name keeps its first
// position and takes its later value.
Json json_from_content(const Content& content);

// Nesting limit shared by every reader: 128 levels of arrays and objects.
inline constexpr std::size_t kDepthLimit = 128;
inline constexpr const char* kRecursionLimit = "recursion limit exceeded";

}  // namespace velk::record

#include "base/json/json_reader.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/json/json_lexer.hpp"

namespace velk::json {

namespace {

// The members of an object: a vector of (key, value) in insertion order,
// used directly so that no insert searches the members again.
using Members = Json::object_t::Container;

// Finds the member of a name among the members read so far. Small objects
// are searched in order; from kIndexFrom members on an open-addressing table
// of member positions keeps wide objects linear.
class MemberFinder {
 public:
  explicit MemberFinder(const Members& members) : members_(members) {}

  // The position of the member named `key`, or npos. `key` is about to be
  // appended when absent: the table then records it at position size().
  std::size_t find_or_reserve(std::string_view key) {
    const std::size_t count = members_.size();
    if (count < kIndexFrom) {
      for (std::size_t i = 0; i < count; ++i) {
        if (members_[i].first == key) return i;
      }
      return kNone;
    }
    if (slots_.empty()) rebuild(64);
    if ((count + 1) * 2 > slots_.size()) rebuild(slots_.size() * 2);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash(key) & mask;; slot = (slot + 1) & mask) {
      const std::size_t position = slots_[slot];
      if (position == kNone) {
        slots_[slot] = count;
        return kNone;
      }
      if (members_[position].first == key) return position;
    }
  }

  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

 private:
  static constexpr std::size_t kIndexFrom = 16;

  static std::size_t hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

  void rebuild(std::size_t size) {
    slots_.assign(size, kNone);
    const std::size_t mask = size - 1;
    for (std::size_t position = 0; position < members_.size(); ++position) {
      std::size_t slot = hash(members_[position].first) & mask;
      while (slots_[slot] != kNone) slot = (slot + 1) & mask;
      slots_[slot] = position;
    }
  }

  const Members& members_;
  std::vector<std::size_t> slots_;
};

Json number_value(const Number& number) {
  switch (number.kind) {
    case NumberKind::kUnsigned: return Json(number.unsigned_value);
    case NumberKind::kSigned: return Json(number.signed_value);
    case NumberKind::kFloat: break;
  }
  return Json(number.float_value);
}

Json read_value(Lexer& lexer);

Json read_array(Lexer& lexer) {
  lexer.enter_container();
  lexer.consume();
  Json array(Json::value_t::array);
  auto& elements = array.get_ref<Json::array_t&>();
  for (bool first = true; lexer.next_element(first); first = false) {
    elements.push_back(read_value(lexer));
  }
  lexer.leave_container();
  lexer.end_array();
  return array;
}

Json read_object(Lexer& lexer) {
  lexer.enter_container();
  lexer.consume();
  Json object(Json::value_t::object);
  Members& members = object.get_ref<Json::object_t&>();
  MemberFinder finder(members);
  for (bool first = true; lexer.next_key(first); first = false) {
    std::string key(lexer.parse_string());
    lexer.parse_colon();
    Json value = read_value(lexer);
    const std::size_t existing = finder.find_or_reserve(key);
    if (existing == MemberFinder::kNone) {
      members.emplace_back(std::move(key), std::move(value));
    } else {
      members[existing].second = std::move(value);
    }
  }
  lexer.leave_container();
  lexer.end_object();
  return object;
}

Json read_value(Lexer& lexer) {
  const int c = lexer.skip_whitespace();
  switch (c) {
    case Lexer::kEnd: lexer.fail_at_peek(syntax::kEofWhileParsingValue);
    case 'n': lexer.consume(); lexer.parse_ident("ull"); return Json(nullptr);
    case 't': lexer.consume(); lexer.parse_ident("rue"); return Json(true);
    case 'f': lexer.consume(); lexer.parse_ident("alse"); return Json(false);
    case '-': lexer.consume(); return number_value(lexer.parse_number(true));
    case '"': lexer.consume(); return Json(std::string(lexer.parse_string()));
    case '[': return read_array(lexer);
    case '{': return read_object(lexer);
    default:
      if (c >= '0' && c <= '9') return number_value(lexer.parse_number(false));
      lexer.fail_at_peek(syntax::kExpectedValue);
  }
}

}  // namespace

Json parse_json_text(std::string_view text) {
  Lexer lexer(text);
  Json value = read_value(lexer);
  lexer.end_document();
  return value;
}

}  // namespace velk::json

#include "ingest/variant/json_to_variant.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <utility>

#include "base/json/json_lexer.hpp"

namespace velk::ingest {

namespace {

// An index of more nodes than this is let go after its value, so that one
// large value does not keep its memory.
constexpr std::size_t kKeptNodes = 4096;

bool is_layout_byte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == ':'; }

std::size_t string_end(std::string_view text, std::size_t start) {
  std::size_t i = start + 1;
  while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
  return std::min(i + 1, text.size());
}

std::optional<std::string> decode_json_string(std::string_view quoted) {
  try {
    json::Lexer lexer(quoted);
    lexer.consume();
    return std::string(lexer.parse_string());
  } catch (const ReadError&) {
    return std::nullopt;
  }
}

template <class T>
void release_if_large(std::vector<T>& items) {
  if (items.capacity() > kKeptNodes) std::vector<T>().swap(items);
}

struct VariantNumber {
  enum class Kind { kInt, kDecimal16, kDouble } kind = Kind::kInt;
  std::int64_t int_value = 0;
  std::uint64_t decimal_value = 0;
  double double_value = 0;
};

// The Variant form of a valid JSON number's text, or the numeric kind that
// has none ("integer" or "double").
std::variant<VariantNumber, const char*> json_number_to_variant(std::string_view text) {
  if (text.find_first_of(".eE") != std::string_view::npos) {
    try {
      json::Lexer lexer(text);
      const bool negative = lexer.peek() == '-';
      if (negative) lexer.consume();
      const json::Number number = lexer.parse_number(negative);
      const double value = number.kind == json::NumberKind::kFloat    ? number.float_value
                           : number.kind == json::NumberKind::kSigned ? static_cast<double>(number.signed_value)
                                                                      : static_cast<double>(number.unsigned_value);
      return VariantNumber{VariantNumber::Kind::kDouble, 0, 0, value};
    } catch (const ReadError&) {
      return "double";
    }
  }
  const char* first = text.data();
  const char* last = text.data() + text.size();
  std::int64_t signed_value = 0;
  if (const auto [end, error] = std::from_chars(first, last, signed_value); error == std::errc() && end == last) {
    return VariantNumber{VariantNumber::Kind::kInt, signed_value};
  }
  std::uint64_t unsigned_value = 0;
  if (const auto [end, error] = std::from_chars(first, last, unsigned_value); error == std::errc() && end == last) {
    return VariantNumber{VariantNumber::Kind::kDecimal16, 0, unsigned_value};
  }
  return "integer";
}

void append_number(VariantBuilder& builder, const VariantNumber& value) {
  switch (value.kind) {
    case VariantNumber::Kind::kInt: builder.append_int(value.int_value); return;
    case VariantNumber::Kind::kDecimal16: builder.append_decimal16(value.decimal_value); return;
    case VariantNumber::Kind::kDouble: builder.append_double(value.double_value); return;
  }
}

}  // namespace

// The nodes of a valid text, the root first, in one forward scan.
void JsonVariantEncoder::index_nodes() {
  nodes_.clear();
  open_.clear();
  bool name_pending = false;
  std::size_t name_start = 0;
  std::size_t name_end = 0;
  const auto add_node = [&](std::size_t start, std::size_t end) {
    Node node{start, end, 0, 0, nodes_.size() + 1, 0};
    if (!open_.empty()) {
      ++nodes_[open_.back()].members;
      if (name_pending) {
        node.name_start = name_start;
        node.name_end = name_end;
        name_pending = false;
      }
    }
    nodes_.push_back(node);
    return nodes_.size() - 1;
  };
  std::size_t i = 0;
  while (i < text_.size()) {
    const char c = text_[i];
    if (is_layout_byte(c)) {
      ++i;
    } else if (c == '"') {
      const std::size_t end = string_end(text_, i);
      const bool in_object = !open_.empty() && text_[nodes_[open_.back()].start] == '{';
      if (in_object && !name_pending) {
        name_pending = true;
        name_start = i;
        name_end = end;
      } else {
        add_node(i, end);
      }
      i = end;
    } else if (c == '[' || c == '{') {
      open_.push_back(add_node(i, i + 1));
      ++i;
    } else if (c == ']' || c == '}') {
      Node& closed = nodes_[open_.back()];
      closed.end = i + 1;
      closed.after = nodes_.size();
      open_.pop_back();
      ++i;
    } else {
      std::size_t end = i;
      while (end < text_.size() && !is_layout_byte(text_[end]) && text_[end] != ']' && text_[end] != '}') ++end;
      add_node(i, end);
      i = end;
    }
  }
}

// The decoded content of the quoted text at [start, end): the text's own
// bytes when it has no escape, else a copy kept until the next value.
std::optional<std::string_view> JsonVariantEncoder::decoded_string(std::size_t start, std::size_t end) {
  const std::string_view quoted = text_.substr(start, end - start);
  // Printable ASCII without escapes is its own decoding.
  const std::string_view content = quoted.substr(1, quoted.size() - 2);
  if (std::all_of(content.begin(), content.end(),
                  [](char c) { return c >= 0x20 && c != '\\' && static_cast<unsigned char>(c) < 0x80; })) {
    return content;
  }
  try {
    json::Lexer lexer(quoted);
    lexer.consume();
    const std::string_view decoded = lexer.parse_string();
    if (quoted.find('\\') == std::string_view::npos) return decoded;
    return decoded_names_.emplace_back(decoded);
  } catch (const ReadError&) {
    return std::nullopt;
  }
}

// Appends the object's members to members_, by name in byte order, the
// last occurrence of a name holding its value; false, with nothing
// appended, when a name does not decode.
bool JsonVariantEncoder::collect_members(std::size_t node) {
  const std::size_t base = members_.size();
  std::size_t child = node + 1;
  for (std::size_t i = 0; i < nodes_[node].members; ++i) {
    const std::optional<std::string_view> name = decoded_string(nodes_[child].name_start, nodes_[child].name_end);
    if (!name) {
      members_.resize(base);
      return false;
    }
    members_.push_back(Member{*name, child});
    child = nodes_[child].after;
  }
  // Nodes come in text order, so a repeated name's last occurrence sorts
  // last among its own.
  const auto first = members_.begin() + static_cast<std::ptrdiff_t>(base);
  std::sort(first, members_.end(),
            [](const Member& a, const Member& b) { return a.name != b.name ? a.name < b.name : a.node < b.node; });
  auto kept = first;
  for (auto member = first; member != members_.end(); ++member) {
    const auto next = std::next(member);
    if (next != members_.end() && next->name == member->name) continue;
    *kept++ = *member;
  }
  members_.erase(kept, members_.end());
  return true;
}

std::string JsonVariantEncoder::pointer() const {
  VariantPath path;
  for (const Step& step : path_) {
    if (step.is_index) {
      path.push_back({true, step.index, {}});
    } else {
      const Node& node = nodes_[step.index];
      path.push_back(
          {false, 0,
           decode_json_string(text_.substr(node.name_start, node.name_end - node.name_start)).value_or(std::string())});
    }
  }
  return json_pointer_of_path(path);
}

void JsonVariantEncoder::encode_node(std::size_t node, const std::string_view* name, std::uint32_t parent_depth) {
  const Node& here = nodes_[node];
  const char first = text_[here.start];
  if ((first == '[' || first == '{') && parent_depth + 1 > kMaxVariantDepth) {
    record_variant_issue(slots_, variant_issue::TooDeep{pointer(), parent_depth + 1});
    scan_too_deep_subtree(node);
    return;
  }
  const auto place = [&] {
    if (name != nullptr) builder_.field_name(*name);
  };
  switch (first) {
    case '"':
      if (const std::optional<std::string_view> decoded = decoded_string(here.start, here.end)) {
        place();
        builder_.append_string(*decoded);
      } else {
        record_variant_issue(slots_, variant_issue::InvalidJson{pointer()});
      }
      return;
    case 't':
    case 'f':
      place();
      builder_.append_bool(first == 't');
      return;
    case 'n':
      place();
      builder_.append_null();
      return;
    case '[': {
      place();
      builder_.begin_list();
      std::size_t child = node + 1;
      for (std::size_t i = 0; i < here.members; ++i) {
        path_.push_back({true, i});
        encode_node(child, nullptr, parent_depth + 1);
        path_.pop_back();
        child = nodes_[child].after;
      }
      builder_.finish_container();
      return;
    }
    case '{': encode_object(node, name, parent_depth); return;
    default: encode_number(text_.substr(here.start, here.end - here.start), name);
  }
}

void JsonVariantEncoder::encode_object(std::size_t node, const std::string_view* name, std::uint32_t parent_depth) {
  const std::size_t base = members_.size();
  if (!collect_members(node)) {
    record_variant_issue(slots_, variant_issue::InvalidJson{pointer()});
    return;
  }
  const std::size_t end = members_.size();
  if (name != nullptr) builder_.field_name(*name);
  builder_.begin_object();
  for (std::size_t i = base; i < end; ++i) {
    // Nested objects append members of their own past `end`.
    const Member member = members_[i];
    path_.push_back({false, member.node});
    encode_node(member.node, &member.name, parent_depth + 1);
    path_.pop_back();
  }
  members_.resize(base);
  builder_.finish_container();
}

void JsonVariantEncoder::encode_number(std::string_view text, const std::string_view* name) {
  const auto number = json_number_to_variant(text);
  if (const char* const* kind = std::get_if<const char*>(&number)) {
    record_variant_issue(slots_, variant_issue::NumericOutOfRange{pointer(), *kind});
    return;
  }
  if (name != nullptr) builder_.field_name(*name);
  append_number(builder_, std::get<VariantNumber>(number));
}

// Walks a container refused as too deep, building nothing, for a number
// without a Variant form or an object whose names do not decode, in the
// encoder's order and with no depth limit. It runs only while no number
// out of range is recorded, and stops at the first. The path ends where it
// began.
void JsonVariantEncoder::scan_too_deep_subtree(std::size_t root) {
  if (slots_.numeric_out_of_range) return;
  // A list's members are its `count` child nodes from `child`; an
  // object's are members_[next, end), appended from `first`.
  struct Frame {
    bool list = false;
    std::size_t position = 0;
    std::size_t count = 0;
    std::size_t child = 0;
    std::size_t first = 0;
    std::size_t next = 0;
    std::size_t end = 0;
  };
  const std::size_t base_depth = path_.size();
  const std::size_t base_members = members_.size();
  std::vector<Frame> stack;
  // Opens a container: its members are visited next. An object whose
  // names do not decode is recorded at its path and has none.
  const auto open = [&](std::size_t node) {
    if (text_[nodes_[node].start] == '[') {
      stack.push_back(Frame{true, 0, nodes_[node].members, node + 1, 0, 0, 0});
      return;
    }
    const std::size_t first = members_.size();
    if (!collect_members(node)) record_variant_issue(slots_, variant_issue::InvalidJson{pointer()});
    stack.push_back(Frame{false, 0, 0, 0, first, first, members_.size()});
  };
  open(root);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const bool done = frame.list ? frame.position == frame.count : frame.next == frame.end;
    if (done) {
      if (!frame.list) members_.resize(frame.first);
      stack.pop_back();
      if (!stack.empty()) path_.pop_back();
      continue;
    }
    std::size_t member = 0;
    if (frame.list) {
      member = frame.child;
      frame.child = nodes_[member].after;
      path_.push_back({true, frame.position++});
    } else {
      member = members_[frame.next++].node;
      path_.push_back({false, member});
    }
    const Node& here = nodes_[member];
    const char first = text_[here.start];
    if (first == '[' || first == '{') {
      open(member);
      continue;
    }
    if (first != '"' && first != 't' && first != 'f' && first != 'n') {
      const auto number = json_number_to_variant(text_.substr(here.start, here.end - here.start));
      if (const char* const* kind = std::get_if<const char*>(&number)) {
        record_variant_issue(slots_, variant_issue::NumericOutOfRange{pointer(), *kind});
        path_.resize(base_depth);
        members_.resize(base_members);
        return;
      }
    }
    path_.pop_back();
  }
}

std::optional<VariantIssue> JsonVariantEncoder::encode(std::string_view text) {
  text_ = text;
  index_nodes();
  return encode_nodes();
}

// Reads the value at the lexer the way the JSON reader reads it (the steps
// of its reading of a value, in its order), encoding it on the way while
// every object's names come in ascending order and no issue arises: then
// text order is the encoder's walk order, and the bytes are those of
// encode_nodes. Otherwise the value is only read, and `direct_` is false.
void JsonVariantEncoder::read_and_encode(json::Lexer& lexer, std::uint32_t parent_depth) {
  const int c = lexer.skip_whitespace();
  const std::size_t start = lexer.offset();
  const auto number = [&] {
    if (!direct_) return;
    const auto read = json_number_to_variant(text_.substr(start, lexer.offset() - start));
    if (const VariantNumber* value = std::get_if<VariantNumber>(&read)) {
      append_number(builder_, *value);
    } else {
      direct_ = false;
    }
  };
  switch (c) {
    case json::Lexer::kEnd: lexer.fail_at_peek(json::syntax::kEofWhileParsingValue);
    case 'n':
      lexer.consume();
      lexer.parse_ident("ull");
      if (direct_) builder_.append_null();
      return;
    case 't':
      lexer.consume();
      lexer.parse_ident("rue");
      if (direct_) builder_.append_bool(true);
      return;
    case 'f':
      lexer.consume();
      lexer.parse_ident("alse");
      if (direct_) builder_.append_bool(false);
      return;
    case '-':
      lexer.consume();
      lexer.parse_number(true);
      number();
      return;
    case '"': {
      lexer.consume();
      const std::string_view decoded = lexer.parse_string();
      if (direct_) builder_.append_string(decoded);
      return;
    }
    case '[':
      lexer.enter_container();
      lexer.consume();
      direct_ = direct_ && parent_depth + 1 <= kMaxVariantDepth;
      if (direct_) builder_.begin_list();
      for (bool first = true; lexer.next_element(first); first = false) read_and_encode(lexer, parent_depth + 1);
      lexer.leave_container();
      lexer.end_array();
      if (direct_) builder_.finish_container();
      return;
    case '{':
      lexer.enter_container();
      lexer.consume();
      direct_ = direct_ && parent_depth + 1 <= kMaxVariantDepth;
      if (direct_) builder_.begin_object();
      for (bool first = true; lexer.next_key(first); first = false) {
        const std::string_view name = lexer.parse_string();
        direct_ = direct_ && builder_.takes_field_name(name);
        if (direct_) builder_.field_name(name);
        lexer.parse_colon();
        read_and_encode(lexer, parent_depth + 1);
      }
      lexer.leave_container();
      lexer.end_object();
      if (direct_) builder_.finish_container();
      return;
    default:
      if (c < '0' || c > '9') lexer.fail_at_peek(json::syntax::kExpectedValue);
      lexer.parse_number(false);
      number();
  }
}

std::optional<VariantIssue> JsonVariantEncoder::encode_read(json::Lexer& lexer) {
  text_ = lexer.text();
  builder_.clear();
  direct_ = true;
  lexer.skip_whitespace();
  const std::size_t start = lexer.offset();
  read_and_encode(lexer, 0);
  // Names out of order, or an issue: the value's text is encoded by the
  // walk, which reports the issue its order finds first.
  if (!direct_) return encode(text_.substr(start, lexer.offset() - start));
  return finish();
}

// Encodes the value of the nodes of text_.
std::optional<VariantIssue> JsonVariantEncoder::encode_nodes() {
  builder_.clear();
  slots_ = VariantIssueSlots{};
  members_.clear();
  decoded_names_.clear();
  path_.clear();
  encode_node(0, nullptr, 0);
  release_if_large(nodes_);
  release_if_large(open_);
  release_if_large(members_);
  release_if_large(path_);
  if (!builder_.has_value()) {
    if (auto issue = first_variant_issue(slots_)) return issue;
    return VariantIssue{variant_issue::InvalidJson{""}};
  }
  if (auto too_large = finish()) return too_large;
  return first_variant_issue(slots_);
}

// Finishes the builder's value: a TooLarge issue for one over the ceiling.
std::optional<VariantIssue> JsonVariantEncoder::finish() {
  builder_.finish();
  const std::uint64_t total = builder_.metadata().size() + builder_.value().size();
  if (total > kMaxVariantBytes) return VariantIssue{variant_issue::TooLarge{total}};
  return std::nullopt;
}

std::variant<VariantBytes, VariantIssue> encode_json_as_variant(std::string_view text) {
  try {
    json::Lexer lexer(text, INT_MAX);
    lexer.skip_value();
    lexer.end_document();
  } catch (const ReadError&) {
    return VariantIssue{variant_issue::InvalidJson{""}};
  }
  JsonVariantEncoder encoder;
  if (auto issue = encoder.encode(text)) return std::move(*issue);
  return VariantBytes{std::string(encoder.metadata()), std::string(encoder.value())};
}

}  // namespace velk::ingest

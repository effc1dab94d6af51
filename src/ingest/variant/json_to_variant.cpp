#include "ingest/variant/json_to_variant.hpp"

#include <charconv>
#include <climits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json/json_lexer.hpp"

namespace velk::ingest {

namespace {

// One value of the document: its text's byte range and, for a list or an
// object, its members in document order.
struct JsonNode {
  struct Member {
    std::optional<std::pair<std::size_t, std::size_t>> name;  // the name's text, quotes included
    std::size_t node = 0;
  };
  std::size_t start = 0;
  std::size_t end = 0;
  std::vector<Member> members;
};

bool is_layout_byte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == ':'; }

std::size_t string_end(std::string_view text, std::size_t start) {
  std::size_t i = start + 1;
  while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
  return std::min(i + 1, text.size());
}

// The nodes of a validated text, the root first, in one forward scan.
std::vector<JsonNode> index_json_nodes(std::string_view text) {
  std::vector<JsonNode> nodes;
  std::vector<std::size_t> open;
  std::optional<std::pair<std::size_t, std::size_t>> pending_name;
  const auto add_node = [&](std::size_t start, std::size_t end) {
    nodes.push_back(JsonNode{start, end, {}});
    if (!open.empty())
      nodes[open.back()].members.push_back({std::exchange(pending_name, std::nullopt), nodes.size() - 1});
    return nodes.size() - 1;
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (is_layout_byte(c)) {
      ++i;
    } else if (c == '"') {
      const std::size_t end = string_end(text, i);
      const bool in_object = !open.empty() && text[nodes[open.back()].start] == '{';
      if (in_object && !pending_name) {
        pending_name = std::pair{i, end};
      } else {
        add_node(i, end);
      }
      i = end;
    } else if (c == '[' || c == '{') {
      open.push_back(add_node(i, i + 1));
      ++i;
    } else if (c == ']' || c == '}') {
      nodes[open.back()].end = i + 1;
      open.pop_back();
      ++i;
    } else {
      std::size_t end = i;
      while (end < text.size() && !is_layout_byte(text[end]) && text[end] != ']' && text[end] != '}') ++end;
      add_node(i, end);
      i = end;
    }
  }
  return nodes;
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

class VariantEncoder {
 public:
  VariantEncoder(std::string_view text, std::vector<JsonNode> nodes) : text_(text), nodes_(std::move(nodes)) {}

  std::variant<VariantBytes, VariantIssue> encode() {
    encode_node(0, nullptr, 0);
    if (builder_.has_value()) {
      VariantBytes bytes = builder_.finish();
      const std::uint64_t total = bytes.metadata.size() + bytes.value.size();
      if (total > kMaxVariantBytes) return VariantIssue{variant_issue::TooLarge{total}};
      if (auto issue = first_variant_issue(slots_)) return std::move(*issue);
      return bytes;
    }
    if (auto issue = first_variant_issue(slots_)) return std::move(*issue);
    return VariantIssue{variant_issue::InvalidJson{""}};
  }

 private:
  using Members = std::vector<std::pair<std::string, std::size_t>>;

  std::string_view node_text(std::size_t node) const {
    return text_.substr(nodes_[node].start, nodes_[node].end - nodes_[node].start);
  }
  std::string pointer() const { return json_pointer_of_path(path_); }

  // The object's members by name in byte order, the last occurrence of a
  // name holding its value; none when a name does not decode.
  std::optional<Members> sorted_object_members(std::size_t node) const {
    std::map<std::string, std::size_t> by_name;
    for (const JsonNode::Member& member : nodes_[node].members) {
      const auto [start, end] = *member.name;
      std::optional<std::string> name = decode_json_string(text_.substr(start, end - start));
      if (!name) return std::nullopt;
      by_name[std::move(*name)] = member.node;
    }
    return Members(by_name.begin(), by_name.end());
  }

  // Gives the value its place: the field name first inside an object.
  void place(const std::string* name) {
    if (name != nullptr) builder_.field_name(*name);
  }

  void encode_node(std::size_t node, const std::string* name, std::uint32_t parent_depth) {
    const std::string_view text = node_text(node);
    const char first = text.front();
    if ((first == '[' || first == '{') && parent_depth + 1 > kMaxVariantDepth) {
      record_variant_issue(slots_, variant_issue::TooDeep{pointer(), parent_depth + 1});
      scan_too_deep_subtree(node);
      return;
    }
    switch (first) {
      case '"':
        if (std::optional<std::string> decoded = decode_json_string(text)) {
          place(name);
          builder_.append_string(*decoded);
        } else {
          record_variant_issue(slots_, variant_issue::InvalidJson{pointer()});
        }
        return;
      case 't':
      case 'f':
        place(name);
        builder_.append_bool(first == 't');
        return;
      case 'n':
        place(name);
        builder_.append_null();
        return;
      case '[':
        place(name);
        builder_.begin_list();
        for (std::size_t i = 0; i < nodes_[node].members.size(); ++i) {
          path_.push_back({true, i, {}});
          encode_node(nodes_[node].members[i].node, nullptr, parent_depth + 1);
          path_.pop_back();
        }
        builder_.finish_container();
        return;
      case '{': encode_object(node, name, parent_depth); return;
      default: encode_number(text, name);
    }
  }

  void encode_object(std::size_t node, const std::string* name, std::uint32_t parent_depth) {
    const std::optional<Members> members = sorted_object_members(node);
    if (!members) {
      record_variant_issue(slots_, variant_issue::InvalidJson{pointer()});
      return;
    }
    place(name);
    builder_.begin_object();
    for (const auto& [member_name, member_node] : *members) {
      path_.push_back({false, 0, member_name});
      encode_node(member_node, &member_name, parent_depth + 1);
      path_.pop_back();
    }
    builder_.finish_container();
  }

  void encode_number(std::string_view text, const std::string* name) {
    const auto number = json_number_to_variant(text);
    if (const char* const* kind = std::get_if<const char*>(&number)) {
      record_variant_issue(slots_, variant_issue::NumericOutOfRange{pointer(), *kind});
      return;
    }
    const VariantNumber& value = std::get<VariantNumber>(number);
    place(name);
    switch (value.kind) {
      case VariantNumber::Kind::kInt: builder_.append_int(value.int_value); return;
      case VariantNumber::Kind::kDecimal16: builder_.append_decimal16(value.decimal_value); return;
      case VariantNumber::Kind::kDouble: builder_.append_double(value.double_value); return;
    }
  }

  // Walks a container refused as too deep, building nothing, for a number
  // without a Variant form or an object whose names do not decode, in the
  // encoder's order and with no depth limit. It runs only while no number
  // out of range is recorded, and stops at the first. The path ends where
  // it began.
  void scan_too_deep_subtree(std::size_t root) {
    if (slots_.numeric_out_of_range) return;
    struct Frame {
      Members members;  // for a list, the names are empty
      bool list = false;
      std::size_t next = 0;
    };
    const std::size_t base_depth = path_.size();
    std::vector<Frame> stack;
    // Opens a container: its members are visited next. False for an
    // object whose names do not decode (recorded at its path).
    const auto open = [&](std::size_t node) {
      if (text_[nodes_[node].start] == '[') {
        Frame frame{{}, true, 0};
        for (const JsonNode::Member& member : nodes_[node].members)
          frame.members.emplace_back(std::string(), member.node);
        stack.push_back(std::move(frame));
        return;
      }
      std::optional<Members> members = sorted_object_members(node);
      if (!members) {
        record_variant_issue(slots_, variant_issue::InvalidJson{pointer()});
        stack.push_back(Frame{});
        return;
      }
      stack.push_back(Frame{std::move(*members), false, 0});
    };
    open(root);
    while (!stack.empty()) {
      Frame& frame = stack.back();
      if (frame.next == frame.members.size()) {
        stack.pop_back();
        if (!stack.empty()) path_.pop_back();
        continue;
      }
      const std::size_t index = frame.next++;
      const auto& [member_name, member_node] = frame.members[index];
      path_.push_back(frame.list ? VariantPathSegment{true, index, {}} : VariantPathSegment{false, 0, member_name});
      const char first = text_[nodes_[member_node].start];
      if (first == '[' || first == '{') {
        open(member_node);
        continue;
      }
      if (first != '"' && first != 't' && first != 'f' && first != 'n') {
        const auto number = json_number_to_variant(node_text(member_node));
        if (const char* const* kind = std::get_if<const char*>(&number)) {
          record_variant_issue(slots_, variant_issue::NumericOutOfRange{pointer(), *kind});
          path_.resize(base_depth);
          return;
        }
      }
      path_.pop_back();
    }
  }

  std::string_view text_;
  std::vector<JsonNode> nodes_;
  VariantBuilder builder_;
  VariantPath path_;
  VariantIssueSlots slots_;
};

}  // namespace

std::variant<VariantBytes, VariantIssue> encode_json_as_variant(std::string_view text) {
  try {
    json::Lexer lexer(text, INT_MAX);
    lexer.skip_value();
    lexer.end_document();
  } catch (const ReadError&) {
    return VariantIssue{variant_issue::InvalidJson{""}};
  }
  return VariantEncoder(text, index_json_nodes(text)).encode();
}

}  // namespace velk::ingest

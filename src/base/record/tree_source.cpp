#include "base/record/tree_source.hpp"

#include "base/record/yaml_value.hpp"
#include "base/text/utf8_check.hpp"
#include "base/yaml/scalar.hpp"

namespace velk::record {
namespace {

// Access to the tree representations. A YAML node is read as its JSON value:
// a scalar other than a text through that value itself.

Json scalar_value_of(const yaml::Node& node) { return json_scalar_of(yaml::scalar_type(node)); }

Kind kind_of(const Json& node) {
  switch (node.type()) {
    case Json::value_t::boolean: return Kind::Boolean;
    case Json::value_t::number_unsigned: return Kind::Unsigned;
    case Json::value_t::number_integer: return node.get<std::int64_t>() >= 0 ? Kind::Unsigned : Kind::Signed;
    case Json::value_t::number_float: return Kind::Float;
    case Json::value_t::string: return Kind::String;
    case Json::value_t::array: return Kind::Array;
    case Json::value_t::object: return Kind::Object;
    default: return Kind::Null;
  }
}

Kind kind_of(const yaml::Node& node) {
  if (node.is_sequence()) return Kind::Array;
  if (node.is_mapping()) return Kind::Object;
  const yaml::ScalarValue scalar = yaml::scalar_type(node);
  return scalar.kind == yaml::ScalarValue::Kind::kText ? Kind::String : kind_of(json_scalar_of(scalar));
}

Kind kind_of(const Content& node) {
  static constexpr Kind kKinds[] = {Kind::Null,   Kind::Boolean, Kind::Unsigned, Kind::Signed, Kind::Float,
                                    Kind::String, Kind::Array,   Kind::Object,   Kind::Bytes};
  return kKinds[node.value().index()];
}

bool boolean_of(const Json& node) { return node.get<bool>(); }
bool boolean_of(const Content& node) { return std::get<bool>(node.value()); }
bool boolean_of(const yaml::Node& node) { return boolean_of(scalar_value_of(node)); }
// A negative integer reads as its two's complement.
std::uint64_t unsigned_of(const Json& node) {
  if (node.is_number_integer() && !node.is_number_unsigned()) {
    return static_cast<std::uint64_t>(node.get<std::int64_t>());
  }
  return node.get<std::uint64_t>();
}
std::uint64_t unsigned_of(const yaml::Node& node) { return unsigned_of(scalar_value_of(node)); }
std::uint64_t unsigned_of(const Content& node) { return std::get<std::uint64_t>(node.value()); }
std::int64_t signed_of(const Json& node) { return node.get<std::int64_t>(); }
std::int64_t signed_of(const Content& node) { return std::get<std::int64_t>(node.value()); }
std::int64_t signed_of(const yaml::Node& node) { return signed_of(scalar_value_of(node)); }
double float_of(const Json& node) { return node.get<double>(); }
double float_of(const Content& node) { return std::get<double>(node.value()); }
double float_of(const yaml::Node& node) { return float_of(scalar_value_of(node)); }
const std::string& string_of(const Json& node) { return node.get_ref<const std::string&>(); }
const std::string& string_of(const Content& node) { return *text_of(node); }
const std::string& string_of(const yaml::Node& node) { return node.text; }

std::size_t size_of(const Json& node) { return node.size(); }
std::size_t size_of(const yaml::Node& node) { return collection_size(node); }
std::size_t size_of(const Content& node) {
  if (const auto* elements = std::get_if<Content::Sequence>(&node.value())) return elements->size();
  return std::get<Content::Entries>(node.value()).size();
}

const Json& element_of(const Json& node, std::size_t index) { return node[index]; }
const yaml::Node& element_of(const yaml::Node& node, std::size_t index) { return node.items[index]; }
const Content& element_of(const Content& node, std::size_t index) {
  return std::get<Content::Sequence>(node.value())[index];
}

std::pair<const std::string*, const Json*> entry_of(const Json& node, std::size_t index) {
  const auto& object = node.get_ref<const Json::object_t&>();
  const auto it = object.begin() + static_cast<std::ptrdiff_t>(index);
  return {&it->first, &it->second};
}
std::pair<const std::string*, const yaml::Node*> entry_of(const yaml::Node& node, std::size_t index) {
  const yaml::MappingEntry& entry = node.entries[index];
  return {&entry.key.text, &entry.value};
}
// A buffered map's key as a text: a text, or bytes holding UTF-8; any other
// key fails as a value read as a text does.
std::pair<const std::string*, const Content*> entry_of(const Content& node, std::size_t index) {
  const auto& [key, value] = std::get<Content::Entries>(node.value())[index];
  if (const std::string* text = text_of(key)) return {text, &value};
  if (std::holds_alternative<Content::Bytes>(key.value())) throw ReadError(invalid_value(kFoundBytes, "a string"));
  throw ReadError(invalid_type(found_content(key, kJsonFlavour), "a string"));
}

// A buffered map's key as a record resolves it.
MemberKey member_key_of(const Content& key, const Flavour& flavour) {
  if (const std::string* text = text_of(key)) return MemberKey{.form = MemberKey::Form::Name, .text = *text};
  if (const auto* bytes = std::get_if<Content::Bytes>(&key.value())) {
    return MemberKey{.form = MemberKey::Form::Unmatched, .text = text::utf8_lossy(bytes->data)};
  }
  if (const auto* position = std::get_if<std::uint64_t>(&key.value())) {
    return MemberKey{.form = MemberKey::Form::Position, .text = {}, .position = *position};
  }
  return MemberKey{.form = MemberKey::Form::Other, .text = found_content(key, flavour)};
}

// Fails when the node, under `enclosing` open levels, nests past the limit.
void check_nesting(const Json& node, std::size_t enclosing) {
  if (json::nests_deeper_than(node, static_cast<int>(kDepthLimit - enclosing))) throw ReadError(kRecursionLimit);
}
void check_nesting(const Content& node, std::size_t enclosing) {
  if (nests_deeper_than(node, kDepthLimit - enclosing)) throw ReadError(kRecursionLimit);
}
// As json::nests_deeper_than over the node's JSON value.
bool nests_deeper_than(const yaml::Node& node, std::size_t levels) {
  if (node.is_scalar()) return false;
  if (levels == 0) return true;
  for (const yaml::Node& item : node.items) {
    if (nests_deeper_than(item, levels - 1)) return true;
  }
  for (const yaml::MappingEntry& entry : node.entries) {
    if (nests_deeper_than(entry.value, levels - 1)) return true;
  }
  return false;
}
void check_nesting(const yaml::Node& node, std::size_t enclosing) {
  if (nests_deeper_than(node, kDepthLimit - enclosing)) throw ReadError(kRecursionLimit);
}

// Copies of the node under `enclosing` open levels; the copies of a node of
// their own type are checked first, as copying walks the whole node.
Json json_of(const Json& node, std::size_t enclosing) {
  check_nesting(node, enclosing);
  return node;
}
Json json_of(const Content& node, std::size_t enclosing) { return json_from_content(node, enclosing); }
Json json_of(const yaml::Node& node, std::size_t enclosing) {
  check_nesting(node, enclosing);
  return json_value_of(node);
}
Content content_of(const Json& node, std::size_t enclosing) { return content_from_json(node, enclosing); }
Content content_of(const yaml::Node& node, std::size_t enclosing) {
  return content_from_json(json_value_of(node), enclosing);
}
Content content_of(const Content& node, std::size_t enclosing) {
  check_nesting(node, enclosing);
  return node;
}

}  // namespace

template <typename Node>
Kind TreeSource<Node>::peek() {
  return kind_of(*next_);
}

// Bytes holding UTF-8 read as a text where a text is asked.
template <typename Node>
Kind TreeSource<Node>::peek_for(Kind wanted) {
  const Kind kind = peek();
  if constexpr (std::is_same_v<Node, Content>) {
    if (kind == Kind::Bytes && wanted == Kind::String && text_of(*next_) != nullptr) return Kind::String;
  }
  return kind;
}

template <typename Node>
bool TreeSource<Node>::take_boolean() {
  return boolean_of(*next_);
}

template <typename Node>
std::uint64_t TreeSource<Node>::take_unsigned() {
  return unsigned_of(*next_);
}

template <typename Node>
std::int64_t TreeSource<Node>::take_signed() {
  return signed_of(*next_);
}

template <typename Node>
double TreeSource<Node>::take_float() {
  return float_of(*next_);
}

template <typename Node>
std::string TreeSource<Node>::take_string() {
  return take(string_of(*next_));
}

template <typename Node>
void TreeSource<Node>::enter(std::size_t size) {
  if (frames_.size() >= kDepthLimit) throw ReadError(kRecursionLimit);
  frames_.push_back(Frame{next_, 0, size});
}

template <typename Node>
std::optional<std::size_t> TreeSource<Node>::enter_array() {
  const auto size = size_of(*next_);
  enter(size);
  return size;
}

template <typename Node>
bool TreeSource<Node>::next_element() {
  auto& frame = frames_.back();
  if (frame.index == frame.size) return false;
  next_ = &element_of(*frame.container, frame.index++);
  return true;
}

template <typename Node>
void TreeSource<Node>::leave_array(std::size_t taken) {
  const auto frame = frames_.back();
  frames_.pop_back();
  if (frame.index == frame.size) return;
  if (form_ == Form::Parsed) throw ReadError(invalid_length(frame.size, "fewer elements in array"));
  throw ReadError(invalid_length(frame.size, elements_in_sequence(taken)));
}

template <typename Node>
std::optional<std::size_t> TreeSource<Node>::enter_object() {
  const auto size = size_of(*next_);
  enter(size);
  return size;
}

template <typename Node>
std::optional<std::string> TreeSource<Node>::next_key() {
  auto& frame = frames_.back();
  if (frame.index == frame.size) return std::nullopt;
  const auto [key, value] = entry_of(*frame.container, frame.index++);
  next_ = value;
  return take(*key);
}

template <typename Node>
std::optional<MemberKey> TreeSource<Node>::next_member_key() {
  if constexpr (std::is_same_v<Node, Content>) {
    auto& frame = frames_.back();
    if (frame.index == frame.size) return std::nullopt;
    const auto& [key, value] = std::get<Content::Entries>(frame.container->value())[frame.index++];
    next_ = &value;
    return member_key_of(key, flavour());
  } else {
    return Source::next_member_key();
  }
}

template <typename Node>
void TreeSource<Node>::leave_object() {
  frames_.pop_back();
}

// A skipped value is held to the nesting limit as a value taken whole is.
template <typename Node>
void TreeSource<Node>::skip() {
  check_nesting(*next_, frames_.size());
}

template <typename Node>
Json TreeSource<Node>::take_json() {
  return json_of(*next_, frames_.size());
}

template <typename Node>
Content TreeSource<Node>::take_content() {
  if constexpr (std::is_same_v<Node, Content>) {
    if (consumed_) {
      check_nesting(*next_, frames_.size());
      return take(*next_);
    }
  }
  return content_of(*next_, frames_.size());
}

template class TreeSource<Json>;
template class TreeSource<Content>;
template class TreeSource<yaml::Node>;

}  // namespace velk::record

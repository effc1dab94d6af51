#include "base/record/yaml_source.hpp"

#include <utility>

#include "base/record/yaml_value.hpp"
#include "base/yaml/yaml_error.hpp"

namespace velk::record {
namespace {

using yaml::Node;
using yaml::ScalarValue;
using yaml::YamlError;

// A key with nothing after it. Where a sequence or mapping is asked, it is
// an empty one.
bool is_empty_plain(const Node& node) {
  return node.is_scalar() && node.style == yaml::ScalarStyle::kPlain && node.text.empty() &&
         (node.tag.empty() || node.has_local_tag());
}

std::string_view collection_found(const Node& node) { return node.is_sequence() ? kFoundSequence : kFoundMap; }

// "integer `N` as u128", or "as i128" for a negative one.
std::string wide_integer_found(const ScalarValue& value) {
  const bool negative = value.text.front() == '-';
  return "integer `" + value.text + (negative ? "` as i128" : "` as u128");
}

std::string found_of(const Node& scalar, const ScalarValue& value, const Flavour& flavour) {
  switch (value.kind) {
    case ScalarValue::Kind::kNull: return found_null(flavour);
    case ScalarValue::Kind::kBoolean: return found_boolean(value.boolean);
    case ScalarValue::Kind::kUnsigned: return found_unsigned(value.unsigned_value);
    case ScalarValue::Kind::kSigned: return found_signed(value.signed_value);
    case ScalarValue::Kind::kFloat: return found_float(value.float_value);
    case ScalarValue::Kind::kWideInteger: return wide_integer_found(value);
    case ScalarValue::Kind::kText: break;
  }
  return found_string(scalar.text);
}

// Whether the node, or what it ends with, was cut short. Only the nodes
// being built when the document failed are cut, and each is the last one
// of its parent.
bool reaches_cut(const Node& node) {
  const Node* at = &node;
  for (;;) {
    if (at->cut) return true;
    if (at->is_sequence() && !at->items.empty()) {
      at = &at->items.back();
    } else if (at->is_mapping() && !at->entries.empty()) {
      if (at->entries.back().key.cut) return true;
      at = &at->entries.back().value;
    } else {
      return false;
    }
  }
}

// The core-schema value of a scalar, failing at the node, whose path
// `path_of` gives.
template <typename PathOf>
ScalarValue typed_at(const Node& scalar, const PathOf& path_of) {
  try {
    return yaml::scalar_type(scalar);
  } catch (const YamlError& error) {
    throw YamlError(error.message(), scalar.mark, path_of());
  }
}

}  // namespace

// Where a node of a value held whole stands, its path rendered only when a
// failure names it.
struct YamlSource::HeldPlace {
  const YamlSource* source = nullptr;  // at the value held whole, which is the source's next node
  const HeldPlace* parent = nullptr;
  const std::string* key = nullptr;
  std::size_t index = 0;

  std::string path() const {
    if (parent == nullptr) return source->path();
    const std::string above = parent->path();
    return key != nullptr ? yaml::child_path(above, *key) : yaml::element_path(above, index);
  }
};

YamlSource::YamlSource(const yaml::Document& document, YamlScalars scalars)
    : Source(kYamlFlavour), document_(document), scalars_(scalars), next_(&document.root) {}

const YamlError& YamlSource::document_failure() {
  document_failed_ = true;
  return document_.failure.value();
}

const Node& YamlSource::next() {
  if (next_->cut && next_->is_scalar()) fail_with_document_failure();
  return *next_;
}

std::string YamlSource::path_of(std::size_t depth) const {
  std::string path;
  for (std::size_t i = 0; i < depth; ++i) {
    const Step& step = steps_[i];
    path = step.key != nullptr ? yaml::child_path(path, *step.key) : yaml::element_path(path, step.index);
  }
  return path;
}

ScalarValue YamlSource::typed(const Node& scalar, std::size_t depth) const {
  return typed_at(scalar, [this, depth] { return path_of(depth); });
}

void YamlSource::step_into(const Frame& frame, Step step) {
  steps_.resize(frame.depth);
  steps_.push_back(step);
}

Kind YamlSource::peek() {
  const Node& node = next();
  if (node.is_sequence()) return Kind::Array;
  if (node.is_mapping()) return Kind::Object;
  const ScalarValue value = typed(node);
  switch (value.kind) {
    case ScalarValue::Kind::kNull: return Kind::Null;
    case ScalarValue::Kind::kBoolean: return Kind::Boolean;
    case ScalarValue::Kind::kUnsigned: return Kind::Unsigned;
    case ScalarValue::Kind::kSigned: return Kind::Signed;
    case ScalarValue::Kind::kFloat: return Kind::Float;
    case ScalarValue::Kind::kText: return Kind::String;
    case ScalarValue::Kind::kWideInteger: break;
  }
  throw error_here(invalid_type(wide_integer_found(value), "any value"));
}

Kind YamlSource::peek_for(Kind wanted) {
  const Node& node = next();
  if (wanted == Kind::String && node.is_scalar() && scalars_ == YamlScalars::AsWritten) return Kind::String;
  if ((wanted == Kind::Array || wanted == Kind::Object) && is_empty_plain(node)) return wanted;
  return peek();
}

std::optional<std::string> YamlSource::peek_tag() {
  const Node& node = next();
  if (!node.has_local_tag()) return std::nullopt;
  return node.tag == "!" ? node.tag : node.tag.substr(1);
}

bool YamlSource::take_boolean() { return typed(next()).boolean; }

std::uint64_t YamlSource::take_unsigned() { return typed(next()).unsigned_value; }

std::int64_t YamlSource::take_signed() { return typed(next()).signed_value; }

double YamlSource::take_float() { return typed(next()).float_value; }

std::string YamlSource::take_string() { return next().text; }

void YamlSource::enter() { frames_.push_back(Frame{next_, 0, steps_.size()}); }

void YamlSource::leave() {
  next_ = frames_.back().container;
  steps_.resize(frames_.back().depth);
  frames_.pop_back();
}

std::optional<std::size_t> YamlSource::enter_array() {
  enter();
  return collection_size(*next_);
}

bool YamlSource::next_element() {
  Frame& frame = frames_.back();
  const Node& container = *frame.container;
  if (frame.index == collection_size(container)) {
    if (container.cut) fail_with_document_failure();
    return false;
  }
  next_ = &container.items[frame.index];
  step_into(frame, Step{nullptr, frame.index});
  ++frame.index;
  return true;
}

void YamlSource::leave_array(std::size_t taken) {
  const std::size_t size = collection_size(*frames_.back().container);
  const bool left_over = frames_.back().index < size;
  leave();
  if (left_over) throw error_here(invalid_length(size, elements_in_sequence(taken)));
}

std::optional<std::size_t> YamlSource::enter_object() {
  enter();
  return collection_size(*next_);
}

std::optional<std::string> YamlSource::next_key() {
  Frame& frame = frames_.back();
  const Node& container = *frame.container;
  if (frame.index == collection_size(container)) {
    if (container.cut) fail_with_document_failure();
    return std::nullopt;
  }
  const yaml::MappingEntry& entry = container.entries[frame.index++];
  const Node& key = entry.key;
  if (key.cut) fail_with_document_failure();
  if (!key.is_scalar()) {
    throw YamlError(invalid_type(collection_found(key), "field identifier"), key.mark, path_of(frame.depth));
  }
  if (scalars_ == YamlScalars::TypedFirst) {
    const ScalarValue value = typed(key, frame.depth);
    if (value.kind != ScalarValue::Kind::kText) {
      throw YamlError(invalid_type(found_of(key, value, flavour()), "field identifier"), key.mark,
                      path_of(frame.depth));
    }
  }
  next_ = &entry.value;
  step_into(frame, Step{&key.text, 0});
  return key.text;
}

void YamlSource::leave_object() { leave(); }

Kind YamlSource::peek_enum() {
  const Node& node = next();
  if (!node.is_scalar()) fail_invalid_type("a YAML tag starting with '!'");
  return scalars_ == YamlScalars::AsWritten ? Kind::String : peek();
}

void YamlSource::skip() {
  if (reaches_cut(next())) fail_with_document_failure();
}

Json YamlSource::take_json() { return json_value_of(take_json_node()); }

const Node& YamlSource::take_json_node() {
  const Node& node = next();
  check_held_json(node, HeldPlace{this});
  return node;
}

Content YamlSource::take_content() { return content_of(next(), HeldPlace{this}); }

// The failures of reading the node as a value held whole, in the order the
// read meets them.
void YamlSource::check_held_json(const Node& node, const HeldPlace& place) {
  if (node.cut && node.is_scalar()) fail_with_document_failure();
  if (node.has_local_tag())
    throw YamlError("invalid type: enum, expected any valid JSON value", node.mark, place.path());
  if (node.is_scalar()) {
    const ScalarValue scalar = typed_at(node, [&place] { return place.path(); });
    if (scalar.kind == ScalarValue::Kind::kWideInteger) {
      throw YamlError("JSON number out of range", node.mark, place.path());
    }
  } else if (node.is_sequence()) {
    for (std::size_t i = 0; i < node.items.size(); ++i) {
      check_held_json(node.items[i], HeldPlace{nullptr, &place, nullptr, i});
    }
  } else {
    for (std::size_t i = 0; i < node.entries.size(); ++i) {
      const yaml::MappingEntry& entry = node.entries[i];
      if (entry.key.cut) fail_with_document_failure();
      const char* expected = i == 0 ? "a string key" : "a string";
      if (!entry.key.is_scalar()) {
        throw YamlError(invalid_type(collection_found(entry.key), expected), entry.key.mark, place.path());
      }
      if (scalars_ == YamlScalars::TypedFirst) {
        const ScalarValue key = typed_at(entry.key, [&place] { return place.path(); });
        if (key.kind != ScalarValue::Kind::kText) {
          throw YamlError(invalid_type(found_of(entry.key, key, flavour()), expected), entry.key.mark, place.path());
        }
      }
      check_held_json(entry.value, HeldPlace{nullptr, &place, &entry.key.text, 0});
    }
  }
  if (node.cut) fail_with_document_failure();
}

Content YamlSource::content_of(const Node& node, const HeldPlace& place) {
  if (node.cut && node.is_scalar()) fail_with_document_failure();
  if (node.has_local_tag()) {
    throw YamlError("untagged and internally tagged enums do not support enum input", node.mark, place.path());
  }
  Content value;
  if (node.is_scalar()) {
    const ScalarValue scalar = typed_at(node, [&place] { return place.path(); });
    switch (scalar.kind) {
      case ScalarValue::Kind::kNull: break;
      case ScalarValue::Kind::kBoolean: value = Content(scalar.boolean); break;
      case ScalarValue::Kind::kUnsigned: value = Content(scalar.unsigned_value); break;
      case ScalarValue::Kind::kSigned: value = Content(scalar.signed_value); break;
      case ScalarValue::Kind::kFloat: value = Content(scalar.float_value); break;
      case ScalarValue::Kind::kText: value = Content(node.text); break;
      case ScalarValue::Kind::kWideInteger:
        throw YamlError(invalid_type(wide_integer_found(scalar), "any value"), node.mark, place.path());
    }
  } else if (node.is_sequence()) {
    Content::Sequence items;
    for (std::size_t i = 0; i < node.items.size(); ++i) {
      items.push_back(content_of(node.items[i], HeldPlace{nullptr, &place, nullptr, i}));
    }
    value = Content(std::move(items));
  } else {
    Content::Entries entries;
    for (const yaml::MappingEntry& entry : node.entries) {
      if (entry.key.cut) fail_with_document_failure();
      if (!entry.key.is_scalar()) {
        throw YamlError(invalid_type(collection_found(entry.key), "field identifier"), entry.key.mark, place.path());
      }
      entries.emplace_back(Content(entry.key.text),
                           content_of(entry.value, HeldPlace{nullptr, &place, &entry.key.text, 0}));
    }
    value = Content(std::move(entries));
  }
  if (node.cut) fail_with_document_failure();
  return value;
}

std::string YamlSource::take_found() {
  const Node& node = next();
  if (!node.is_scalar()) return std::string(collection_found(node));
  return found_of(node, typed(node), flavour());
}

ReadError YamlSource::error_here(std::string message) {
  if (next_->cut) return document_failure();
  return YamlError(std::move(message), next_->mark, path());
}

void YamlSource::fail_at_next(std::string message) { throw error_here(std::move(message)); }

// The array or object whose walk failed is the place: it is left.
ReadError YamlSource::place(ReadError error, Container) {
  if (error.position() || document_failed_) return error;
  if (!frames_.empty()) leave();
  return YamlError(error.message(), next_->mark, path());
}

void YamlSource::finish() {
  if (document_.failure) throw *document_.failure;
}

}  // namespace velk::record

#include "base/record/content.hpp"

#include "base/failure/read_error.hpp"
#include "base/record/messages.hpp"
#include "base/text/utf8.hpp"

namespace velk::record {
namespace {

// Fails when a container would open at `depth` levels, past the limit.
void check_depth(std::size_t depth) {
  if (depth >= kDepthLimit) throw ReadError(kRecursionLimit);
}

Content convert(const Json& value, std::size_t depth) {
  switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded: return Content();
    case Json::value_t::boolean: return Content(value.get<bool>());
    case Json::value_t::number_unsigned: return Content(value.get<std::uint64_t>());
    case Json::value_t::number_integer: {
      const auto number = value.get<std::int64_t>();
      if (number >= 0) return Content(static_cast<std::uint64_t>(number));
      return Content(number);
    }
    case Json::value_t::number_float: return Content(value.get<double>());
    case Json::value_t::string: return Content(value.get<std::string>());
    case Json::value_t::binary: return Content(Content::Sequence{});
    case Json::value_t::array: {
      check_depth(depth);
      Content::Sequence elements;
      elements.reserve(value.size());
      for (const auto& element : value) elements.push_back(convert(element, depth + 1));
      return Content(std::move(elements));
    }
    case Json::value_t::object: {
      check_depth(depth);
      Content::Entries entries;
      entries.reserve(value.size());
      for (const auto& [key, member] : value.items()) entries.emplace_back(Content(key), convert(member, depth + 1));
      return Content(std::move(entries));
    }
  }
  return Content();
}

struct ToJson {
  std::size_t depth;

  Json operator()(std::nullptr_t) const { return Json(); }
  Json operator()(bool value) const { return Json(value); }
  Json operator()(std::uint64_t value) const { return Json(value); }
  Json operator()(std::int64_t value) const { return Json(value); }
  Json operator()(double value) const { return Json(value); }
  Json operator()(const std::string& value) const { return Json(value); }
  Json operator()(const Content::Sequence& elements) const {
    check_depth(depth);
    Json array = Json::array();
    for (const auto& element : elements) array.push_back(std::visit(ToJson{depth + 1}, element.value()));
    return array;
  }
  Json operator()(const Content::Entries& entries) const {
    check_depth(depth);
    Json object = Json::object();
    for (const auto& [key, member] : entries) object[json_key(key)] = std::visit(ToJson{depth + 1}, member.value());
    return object;
  }
  Json operator()(const Content::Bytes&) const { throw ReadError(invalid_type(kFoundBytes, "any valid JSON value")); }

  static const std::string& json_key(const Content& key) {
    if (const std::string* text = text_of(key)) return *text;
    if (std::holds_alternative<Content::Bytes>(key.value())) throw ReadError(invalid_value(kFoundBytes, "a string"));
    throw ReadError(invalid_type(found_content(key, kJsonFlavour), "a string"));
  }
};

}  // namespace

const std::string* text_of(const Content& content) {
  if (const auto* text = std::get_if<std::string>(&content.value())) return text;
  if (const auto* bytes = std::get_if<Content::Bytes>(&content.value())) {
    if (text::is_valid_utf8(bytes->data)) return &bytes->data;
  }
  return nullptr;
}

std::string found_content(const Content& value, const Flavour& flavour) {
  return std::visit(
      [&](const auto& held) -> std::string {
        using Held = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<Held, std::nullptr_t>) return found_null(flavour);
        if constexpr (std::is_same_v<Held, bool>) return found_boolean(held);
        if constexpr (std::is_same_v<Held, std::uint64_t>) return found_unsigned(held);
        if constexpr (std::is_same_v<Held, std::int64_t>) return found_signed(held);
        if constexpr (std::is_same_v<Held, double>) return found_float(held);
        if constexpr (std::is_same_v<Held, std::string>) return found_string(held);
        if constexpr (std::is_same_v<Held, Content::Sequence>) return std::string(kFoundSequence);
        if constexpr (std::is_same_v<Held, Content::Entries>) return std::string(kFoundMap);
        return std::string(kFoundBytes);
      },
      value.value());
}

Content content_from_json(const Json& value, std::size_t enclosing) { return convert(value, enclosing); }

Json json_from_content(const Content& content, std::size_t enclosing) {
  return std::visit(ToJson{enclosing}, content.value());
}

bool nests_deeper_than(const Content& content, std::size_t levels) {
  const auto* elements = std::get_if<Content::Sequence>(&content.value());
  const auto* entries = std::get_if<Content::Entries>(&content.value());
  if (elements == nullptr && entries == nullptr) return false;
  if (levels == 0) return true;
  if (elements != nullptr) {
    for (const Content& element : *elements) {
      if (nests_deeper_than(element, levels - 1)) return true;
    }
    return false;
  }
  for (const auto& [key, member] : *entries) {
    if (nests_deeper_than(member, levels - 1)) return true;
  }
  return false;
}

}  // namespace velk::record

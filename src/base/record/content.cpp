#include "base/record/content.hpp"

#include "base/error/read_error.hpp"

namespace velk::record {
namespace {

// Fails when a container would open at `depth` levels, past the limit.
void check_depth(std::size_t depth) {
  if (depth >= kDepthLimit) throw ReadError(kRecursionLimit);
}

Content convert(const Json& value, std::size_t depth) {
  switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      return Content();
    case Json::value_t::boolean:
      return Content(value.get<bool>());
    case Json::value_t::number_unsigned:
      return Content(value.get<std::uint64_t>());
    case Json::value_t::number_integer: {
      const auto number = value.get<std::int64_t>();
      if (number >= 0) return Content(static_cast<std::uint64_t>(number));
      return Content(number);
    }
    case Json::value_t::number_float:
      return Content(value.get<double>());
    case Json::value_t::string:
      return Content(value.get<std::string>());
    case Json::value_t::binary:
      return Content(Content::Sequence{});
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
      for (const auto& [key, member] : value.items()) entries.emplace_back(key, convert(member, depth + 1));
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
    for (const auto& [key, member] : entries) object[key] = std::visit(ToJson{depth + 1}, member.value());
    return object;
  }
};

}  // namespace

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

#include "base/record/content.hpp"

#include "base/error/read_error.hpp"

namespace velk::record {
namespace {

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
      if (depth >= kDepthLimit) throw ReadError(kRecursionLimit);
      Content::Sequence elements;
      elements.reserve(value.size());
      for (const auto& element : value) elements.push_back(convert(element, depth + 1));
      return Content(std::move(elements));
    }
    case Json::value_t::object: {
      if (depth >= kDepthLimit) throw ReadError(kRecursionLimit);
      Content::Entries entries;
      entries.reserve(value.size());
      for (const auto& [key, member] : value.items()) entries.emplace_back(key, convert(member, depth + 1));
      return Content(std::move(entries));
    }
  }
  return Content();
}

struct ToJson {
  Json operator()(std::nullptr_t) const { return Json(); }
  Json operator()(bool value) const { return Json(value); }
  Json operator()(std::uint64_t value) const { return Json(value); }
  Json operator()(std::int64_t value) const { return Json(value); }
  Json operator()(double value) const { return Json(value); }
  Json operator()(const std::string& value) const { return Json(value); }
  Json operator()(const Content::Sequence& elements) const {
    Json array = Json::array();
    for (const auto& element : elements) array.push_back(std::visit(*this, element.value()));
    return array;
  }
  Json operator()(const Content::Entries& entries) const {
    Json object = Json::object();
    for (const auto& [key, member] : entries) object[key] = std::visit(*this, member.value());
    return object;
  }
};

}  // namespace

Content content_from_json(const Json& value) { return convert(value, 0); }

Json json_from_content(const Content& content) { return std::visit(ToJson{}, content.value()); }

}  // namespace velk::record

#include "ingest/records/query_class.hpp"

#include <iterator>
#include <utility>
#include <vector>

namespace velk::ingest {
namespace {

constexpr std::pair<QueryClass, std::string_view> kQueryClassNames[] = {
    {QueryClass::Interactive, "interactive"},
    {QueryClass::Analytical, "analytical"},
};

}  // namespace

const record::Enumeration<QueryClass>& describe(record::Tag<QueryClass>) {
  static const record::Enumeration<QueryClass> spec(
      "QueryClass",
      std::vector<std::pair<QueryClass, std::string_view>>(std::begin(kQueryClassNames), std::end(kQueryClassNames)));
  return spec;
}

std::optional<std::string_view> query_class_name(QueryClass value) {
  for (const auto& [held, name] : kQueryClassNames) {
    if (held == value) return name;
  }
  return std::nullopt;
}

}  // namespace velk::ingest

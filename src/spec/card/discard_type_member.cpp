#include "spec/card/discard_type_member.hpp"

#include <utility>

namespace velk::spec {

void discard_type_member(Json& spec) {
  if (!spec.is_object() || !spec.contains("type")) return;
  Json reordered = Json::object();
  auto last = std::prev(spec.end());
  for (auto member = spec.begin(); member != spec.end(); ++member) {
    if (member.key() == "type") {
      if (member != last) reordered[last.key()] = std::move(last.value());
    } else if (member != last) {
      reordered[member.key()] = std::move(member.value());
    }
  }
  spec = std::move(reordered);
}

}  // namespace velk::spec

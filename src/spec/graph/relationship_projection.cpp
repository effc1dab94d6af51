#include "spec/graph/relationship_projection.hpp"

#include <algorithm>
#include <map>

#include "spec/graph/spec_walk.hpp"

namespace velk::spec {

Relationships project_relationships(const std::vector<CardRef>& card_refs,
                                    const std::vector<ComponentRefHolder>& service_components) {
  std::vector<std::pair<std::string, CardRef>> entries;
  entries.reserve(card_refs.size());
  for (const CardRef& ref : card_refs) entries.emplace_back(fmt_card_ref(ref), ref);
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& left, const auto& right) { return left.first < right.first; });
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const auto& left, const auto& right) { return left.second == right.second; }),
                entries.end());

  std::map<std::string, std::vector<std::string>> aliases;
  for (const ComponentRefHolder& component : service_components) {
    if (const CardRef* card = named_card(component.ref)) aliases[fmt_card_ref(*card)].push_back(component.alias);
  }

  Relationships projected;
  for (const auto& [text, ref] : entries) {
    projected.outbound_refs.push_back(text);
    const auto found = aliases.find(text);
    if (found == aliases.end()) {
      projected.outbound.push_back({ref, std::nullopt});
      continue;
    }
    for (const std::string& alias : found->second) projected.outbound.push_back({ref, alias});
  }
  return projected;
}

Relationships project_relationships(const CardSpec& spec) {
  std::vector<ComponentRefHolder> components;
  if (const auto* service = spec.get_if<ServiceSpec>()) {
    for (std::size_t i = 0; i < service->components.size(); ++i) {
      const ServiceComponent& component = service->components[i];
      components.push_back(
          {component.alias, ref_holder("spec.components[" + std::to_string(i) + "].ref", component.ref)});
    }
  }
  return project_relationships(collect_spec_card_refs(spec), components);
}

}  // namespace velk::spec

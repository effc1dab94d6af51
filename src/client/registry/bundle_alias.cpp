#include "client/registry/bundle_alias.hpp"

#include "client/registry/bundle_path.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::client {
namespace {

spec::VelkError alias_error(std::string message, std::string_view alias) {
  Json details = Json::object();
  details["alias"] = std::string(alias);
  return spec::VelkError(spec::VelkErrorKind::RegistryInvalidCardSpec, std::move(message), std::move(details));
}

}  // namespace

void check_bundle_alias(std::string_view alias) {
  if (!is_confined_path_component(alias)) throw alias_error("relationship alias is not a safe bundle path", alias);
}

void register_bundle_alias(BundleAliasRegistry& registry, std::string_view alias, std::string_view card_key) {
  check_bundle_alias(alias);
  const auto found = registry.find(alias);
  if (found == registry.end()) {
    registry.emplace(std::string(alias), std::string(card_key));
    return;
  }
  if (found->second != card_key) throw alias_error("relationship aliases identify conflicting Cards", alias);
}

std::string default_relationship_alias(const spec::CardRef& target) {
  const std::string space = target.space ? target.space->text() : std::string("default");
  return space + "-" + std::string(spec::card_kind_name(target.kind)) + "-" + target.name.text() + "-" +
         target.version.text();
}

}  // namespace velk::client

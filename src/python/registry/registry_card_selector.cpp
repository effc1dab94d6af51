#include "python/registry/registry_card_selector.hpp"

#include <string_view>
#include <utility>

#include "python/registry/card_listing.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/identity/identifier_error.hpp"
#include "spec/identity/uuid_v7.hpp"
#include "spec/identity/version_error.hpp"
#include "spec/identity/version_rules.hpp"

namespace velk::python {
namespace {

spec::VelkError selector_error(std::string_view field, std::string message) {
  return spec::VelkError(spec::VelkErrorKind::Validation, std::move(message), Json{{"field", field}});
}

void check_version(const std::optional<std::string>& version) {
  if (!version) return;
  try {
    spec::parse_version_text(*version);
  } catch (const spec::VersionError& error) {
    throw selector_error("version", error.what());
  }
}

spec::CardSelector exact_selector(spec::CardKind expected, const spec::CardRef& ref) {
  if (ref.kind != expected) {
    throw selector_error("card_ref", "expected a " + std::string(spec::card_kind_name(expected)) + " CardRef, got " +
                                         std::string(spec::card_kind_name(ref.kind)));
  }
  return spec::CardSelectorExact{ref};
}

spec::CardSelector uid_selector(spec::CardKind expected, const SelectorArguments& arguments) {
  try {
    spec::is_uuid_v7(*arguments.uid);
  } catch (const spec::IdentifierError&) {
    throw selector_error("uid", "identifier must be a UUIDv7");
  }
  if (arguments.space) check_registry_identifier("space", *arguments.space);
  if (arguments.name) check_registry_identifier("name", *arguments.name);
  check_version(arguments.version);
  return spec::CardSelectorByUid{expected, *arguments.uid, arguments.space, arguments.name, arguments.version};
}

spec::CardSelector named_selector(spec::CardKind expected, const SelectorArguments& arguments) {
  if (!arguments.space) throw selector_error("space", "space is required when uid is not provided");
  check_registry_identifier("space", *arguments.space);
  if (!arguments.name) throw selector_error("name", "name is required when uid is not provided");
  check_registry_identifier("name", *arguments.name);
  check_version(arguments.version);
  return spec::CardSelectorByName{expected, *arguments.space, *arguments.name, arguments.version};
}

}  // namespace

spec::CardSelector registry_card_selector(spec::CardKind expected, const SelectorArguments& arguments) {
  if (arguments.card_ref != nullptr) {
    if (arguments.uid || arguments.space || arguments.name || arguments.version) {
      throw selector_error("card_ref", "pass card_ref alone, without uid, space, name, or version");
    }
    return exact_selector(expected, *arguments.card_ref);
  }
  if (arguments.uid) return uid_selector(expected, arguments);
  return named_selector(expected, arguments);
}

}  // namespace velk::python

#include "python/state/hydration_errors.hpp"

#include <utility>

#include "client/state/state_lookups.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::python {

const std::string& primary_alias(const client::HydratedStateIndex& index, const std::string& key) {
  const std::vector<std::string>& aliases = client::state_aliases_by_key(index, key);
  if (aliases.empty()) {
    throw spec::VelkError(spec::VelkErrorKind::SdkInvalidStateBundle, "Card has no stable primary alias",
                          Json{{"card_ref", key}});
  }
  return aliases.front();
}

spec::VelkError card_hydration_error(const client::HydratedStateIndex& index, const std::string& key,
                                     std::string_view stage, std::string_view reason) {
  const spec::CardRef& card_ref = client::state_card_by_key(index, key);
  const std::string& alias = primary_alias(index, key);
  Json details = Json::object();
  details["alias"] = alias;
  details["card_ref"] = spec::card_ref_to_json_value(card_ref);
  details["stage"] = stage;
  details["reason"] = reason;
  return spec::VelkError(spec::VelkErrorKind::SdkRuntimeHydrationFailed,
                         "runtime hydration failed at " + std::string(stage), std::move(details));
}

UtilsError artifact_load_error(const client::HydratedStateIndex& index, const std::string& key, std::string_view reason,
                               std::string cause) {
  return UtilsError::caused(card_hydration_error(index, key, "artifact_load", reason), std::move(cause));
}

}  // namespace velk::python

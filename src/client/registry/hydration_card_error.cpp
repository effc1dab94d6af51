#include "client/registry/hydration_card_error.hpp"

#include <utility>

#include "spec/identity/card_ref_record.hpp"

namespace velk::client {

spec::VelkError hydration_card_error(std::string message, const spec::CardRef& ref) {
  Json details = Json::object();
  details["card_ref"] = spec::card_ref_to_json_value(ref);
  return spec::VelkError(spec::VelkErrorKind::RegistryInvalidCardSpec, std::move(message), std::move(details));
}

}  // namespace velk::client

#include "python/submodules/admin_handle_support.hpp"

#include <string>

namespace velk::python {

std::optional<client::VelkClient> handle_client_argument(const VelkClientObject* client) {
  if (client == nullptr) return std::nullopt;
  return client->client;
}

spec::VelkError wire_contract_error(std::string_view field) {
  return spec::VelkError(spec::VelkErrorKind::Validation, std::string(field) + " does not match the wire contract",
                         Json{{"field", std::string(field)}, {"category", "Data"}});
}

id::Uuid uuid_argument(std::string_view text, std::string_view field) {
  if (const std::optional<id::Uuid> uuid = id::Uuid::try_parse(text)) return *uuid;
  throw wire_contract_error(field);
}

}  // namespace velk::python

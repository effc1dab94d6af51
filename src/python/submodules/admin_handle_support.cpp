#include "python/submodules/admin_handle_support.hpp"

#include <openssl/crypto.h>

#include <string>

#include "python/convert/py_to_json.hpp"
#include "python/errors/error_from_python.hpp"

namespace velk::python {

std::optional<client::VelkClient> handle_client_argument(const VelkClientObject* client) {
  if (client == nullptr) return std::nullopt;
  return client->client;
}

spec::VelkError wire_contract_error(std::string_view field) {
  return spec::VelkError(spec::VelkErrorKind::Validation, std::string(field) + " does not match the wire contract",
                         Json{{"field", std::string(field)}, {"category", "Data"}});
}

Json request_json_value(PyObject* request) {
  return converting_python_errors([request] { return py_to_json_value(request); });
}

void wipe_json_texts(Json& value) noexcept {
  if (value.is_string()) {
    std::string& text = value.get_ref<std::string&>();
    OPENSSL_cleanse(text.data(), text.size());
  } else if (value.is_array()) {
    for (Json& element : value) wipe_json_texts(element);
  } else if (value.is_object()) {
    for (auto& [key, member] : value.items()) wipe_json_texts(member);
  }
}

id::Uuid uuid_argument(std::string_view text, std::string_view field) {
  if (const std::optional<id::Uuid> uuid = id::Uuid::try_parse(text)) return *uuid;
  throw wire_contract_error(field);
}

}  // namespace velk::python

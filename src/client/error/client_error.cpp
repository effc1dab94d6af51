#include "client/error/client_error.hpp"

#include <utility>

namespace velk::client {
namespace {

template <class... F>
struct ClientErrorVisit : F... {
  using F::operator()...;
};
// Clang before 17 does not deduce from aggregate initialisers.
template <class... F>
ClientErrorVisit(F...) -> ClientErrorVisit<F...>;

std::string client_error_display(const ClientError::Failure& failure) {
  using E = ClientError;
  return std::visit(
      ClientErrorVisit{
          [](const E::ConfigInvalid& f) { return "config validation failed: " + f.field + ": " + f.reason; },
          [](const E::Transport& f) { return "transport unavailable (" + f.transport + "): " + f.detail; },
          [](const E::NoCredentials&) {
            return std::string(
                "no credentials available; set VELK_ACCESS_TOKEN, VELK_WORKLOAD_TOKEN+VELK_TENANT, or VELK_API_KEY, "
                "pass ClientConfig::credential, or add [default].api_key to ~/.config/velk/credentials.toml");
          },
          [](const E::SavedLoginUnusable& f) {
            return "saved user login cannot be used (" + f.reason + "): " + f.detail;
          },
      },
      failure);
}

}  // namespace

ClientError::ClientError(Failure failure)
    : spec::CatalogueFailure(client_error_display(failure)), failure_(std::move(failure)) {}

ClientError config_invalid(std::string field, std::string reason) {
  return ClientError(ClientError::ConfigInvalid{std::move(field), std::move(reason)});
}

ClientError http_transport_failure(std::string detail) {
  return ClientError(ClientError::Transport{"http", std::move(detail)});
}

spec::VelkError ClientError::to_velk_error() const {
  using E = ClientError;
  using spec::VelkErrorKind;
  return std::visit(ClientErrorVisit{
                        [&](const E::ConfigInvalid& f) {
                          Json details = Json::object();
                          details["field"] = f.field;
                          details["reason"] = f.reason;
                          return spec::VelkError(VelkErrorKind::ClientConfigInvalid, what(), std::move(details));
                        },
                        [&](const E::Transport& f) {
                          Json details = Json::object();
                          details["transport"] = f.transport;
                          return spec::VelkError(VelkErrorKind::ClientTransportDown, what(), std::move(details));
                        },
                        [&](const E::NoCredentials&) {
                          return spec::VelkError(VelkErrorKind::ClientNoCredentials, what(), Json::object());
                        },
                        [&](const E::SavedLoginUnusable& f) {
                          Json details = Json::object();
                          details["reason"] = f.reason;
                          return spec::VelkError(VelkErrorKind::ClientSavedLoginUnusable, what(), std::move(details));
                        },
                    },
                    failure());
}

}  // namespace velk::client

#include "client/auth/oauth_exchange.hpp"

#include <utility>

#include "net/http/http_request.hpp"

namespace velk::client {

ClientError http_failure_to_client_error(const net::HttpError& failure) {
  return http_transport_failure(failure.what());
}

runtime::Task<net::HttpResponse> send_oauth_request(const OAuthClient& client, std::string_view path,
                                                    std::string form) {
  net::HttpRequest request;
  request.method = "POST";
  request.url = client.origin + std::string(path);
  request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  request.headers.emplace_back("Accept", "application/json");
  request.body = std::move(form);
  request.timeout = client.timeout;
  try {
    co_return co_await client.http->send(std::move(request));
  } catch (const net::HttpError& error) {
    if (error.kind() == net::HttpErrorKind::Request) throw config_invalid("token_request", error.what());
    throw http_failure_to_client_error(error);
  }
}

}  // namespace velk::client

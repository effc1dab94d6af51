#include "client/platform_call/platform_headers.hpp"

#include <openssl/crypto.h>

#include "client/platform_call/platform_request.hpp"
#include "client/transport/trace_headers.hpp"
#include "net/http/http_error.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::client {
namespace {

net::HttpHeader access_token_header(std::string_view token) {
  std::string value = "Bearer ";
  value.append(token);
  net::HttpHeader header(std::string(kAccessTokenHeader), value, true);
  OPENSSL_cleanse(value.data(), value.size());
  return header;
}

spec::VelkError external_transport_error(const net::HttpError& failure) {
  Json details = Json::object();
  details["transport"] = "http-external";
  return spec::VelkError(spec::VelkErrorKind::Internal, std::string("external transport error: ") + failure.what(),
                         std::move(details));
}

}  // namespace

net::HttpRequest apply_platform_headers(std::string method, std::string url, std::string_view token,
                                        std::string_view request_id) {
  net::HttpRequest request;
  request.method = std::move(method);
  request.url = std::move(url);
  request.headers.push_back(access_token_header(token));
  request.headers.emplace_back(std::string(kRequestIdHeader), request_id);
  for (const auto& [name, value] : current_trace_headers()) request.headers.emplace_back(name, value);
  return request;
}

runtime::Task<net::HttpResponse> send_external_request(PlatformHttp& http, std::string_view method,
                                                       std::string_view url,
                                                       std::vector<std::pair<std::string, std::string>> headers,
                                                       ExternalBody body) {
  net::HttpRequest request;
  request.method = std::string(method);
  request.url = std::string(url);
  for (const auto& [name, value] : headers) request.headers.emplace_back(name, value);
  request.body = std::move(body);
  try {
    co_return co_await http.send(std::move(request));
  } catch (const net::HttpError& failure) {
    throw external_transport_error(failure);
  }
}

}  // namespace velk::client

#include "client/transport/platform_http.hpp"

#include "drune/providers/client_headers.hpp"
#include "net/http/http_error.hpp"

namespace velk::client {
namespace {

void check_header_values(const net::HttpRequest& request) {
  for (const net::HttpHeader& header : request.headers) {
    if (!drune::is_valid_header_value(header.value.view())) {
      throw net::HttpError(net::HttpErrorKind::Request, "invalid value of the request header " + header.name);
    }
  }
}

}  // namespace

runtime::Task<net::HttpResponse> PlatformHttp::send(net::HttpRequest request) {
  check_header_values(request);
  co_return co_await transport_.get().send(std::move(request));
}

}  // namespace velk::client

#include "client/transport/platform_http.hpp"

namespace velk::client {

runtime::Task<net::HttpResponse> PlatformHttp::send(net::HttpRequest request) {
  co_return co_await transport_.get().send(std::move(request));
}

}  // namespace velk::client

#include "client/transport/platform_http.hpp"

#include "base/runtime/shared_runtime.hpp"

namespace velk::client {

net::HttpClient& PlatformHttp::transport() {
  std::call_once(built_, [this] { transport_ = std::make_unique<net::HttpClient>(runtime::shared_runtime(), options_); });
  return *transport_;
}

runtime::Task<net::HttpResponse> PlatformHttp::send(net::HttpRequest request) {
  co_return co_await transport().send(std::move(request));
}

}  // namespace velk::client

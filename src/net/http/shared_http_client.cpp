#include "net/http/shared_http_client.hpp"

#include <vector>

#include "base/runtime/shared_runtime.hpp"

namespace velk::net {
namespace {

struct SharedClients {
  struct Entry {
    HttpClientOptions options;
    std::weak_ptr<HttpClient> client;
  };
  std::mutex mutex;
  // One entry for each set of options in use; a few at most.
  std::vector<Entry> entries;
};

// Never destroyed, like the runtime the clients run on: holders may still
// send while static objects are torn down.
SharedClients& shared_clients() {
  static auto* clients = new SharedClients;
  return *clients;
}

}  // namespace

std::shared_ptr<HttpClient> shared_http_client(const HttpClientOptions& options) {
  SharedClients& clients = shared_clients();
  const std::lock_guard<std::mutex> hold(clients.mutex);
  for (const SharedClients::Entry& entry : clients.entries) {
    if (entry.options != options) continue;
    if (std::shared_ptr<HttpClient> live = entry.client.lock()) return live;
  }
  std::erase_if(clients.entries, [](const SharedClients::Entry& entry) { return entry.client.expired(); });
  auto client = std::make_shared<HttpClient>(runtime::shared_runtime(), options);
  clients.entries.push_back(SharedClients::Entry{options, client});
  return client;
}

HttpClient& SharedHttpClient::get() {
  std::call_once(taken_, [this] { client_ = shared_http_client(options_); });
  return *client_;
}

}  // namespace velk::net

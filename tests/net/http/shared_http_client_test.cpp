// The process's HTTP clients: one for each set of transport options, shared
// by everyone who holds it and gone with its last holder.

#include "net/http/shared_http_client.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velk::net {
namespace {

TEST(SharedHttpClients, EqualOptionsShareOneClientWhileItIsHeld) {
  const HttpClientOptions options{.ca_file = "/ca/one.pem", .max_kept_connections = 8, .connect_to = {"a:443:b:1"}};
  std::weak_ptr<HttpClient> watched;
  {
    SharedHttpClient holder(options);
    HttpClient& client = holder.get();
    std::shared_ptr<HttpClient> again = shared_http_client(options);
    EXPECT_EQ(again.get(), &client);
    EXPECT_EQ(&holder.get(), &client);
    watched = again;

    // Options that differ in anything get a client of their own.
    const std::vector<HttpClientOptions> others = {
        HttpClientOptions{},
        {.ca_file = "/ca/two.pem", .max_kept_connections = 8, .connect_to = {"a:443:b:1"}},
        {.ca_file = "/ca/one.pem", .max_kept_connections = 4, .connect_to = {"a:443:b:1"}},
        {.ca_file = "/ca/one.pem", .max_kept_connections = 8, .connect_to = {"a:443:b:2"}},
    };
    for (const HttpClientOptions& other : others) EXPECT_NE(shared_http_client(other).get(), &client);
  }
  EXPECT_TRUE(watched.expired());
}

}  // namespace
}  // namespace velk::net

// Asks once for the access token of the client that the process environment
// describes (VELK_CONFIG_HOME naming a home with a saved login), against the
// server given as the first argument, trusting the certificate authority of
// the second. Prints the token; on failure prints the error and exits 1. The
// client tests run two of these at once to see that processes sharing a home
// renew a saved login once.

#include <exception>
#include <iostream>
#include <memory>

#include "base/runtime/shared_runtime.hpp"
#include "base/runtime/task.hpp"
#include "client/config/credential_chain.hpp"

int main(int argc, char** argv) {
  using namespace velk;
  if (argc != 3) {
    std::cerr << "usage: velk_renew_login <server url> <ca file>\n";
    return 2;
  }
  try {
    const client::ClientConfig config =
        client::resolve_client_config(client::EnvSource::process(), {}, std::string_view(argv[1]));
    const std::shared_ptr<client::TokenState> state =
        client::read_default_credentials(config, client::credential_chain(config),
                                         std::make_shared<client::PlatformHttp>(net::HttpClientOptions{argv[2]}));
    std::cout << runtime::block_on(runtime::shared_runtime(), client::current_access_token(*state)).view() << "\n";
    return 0;
  } catch (const std::exception& error) {
    std::cout << "failed: " << error.what() << "\n";
    return 1;
  }
}

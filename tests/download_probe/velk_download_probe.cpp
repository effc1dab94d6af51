// Downloads a card's artifacts into a destination directory with the
// registry handle of the client that the process environment describes
// (VELK_ACCESS_TOKEN), against the server given as the first argument,
// trusting the certificate authority of the second. Prints "downloaded", or
// the platform error as one JSON line {code, message, details} and exits 1.
// The registry tests run it where a process of its own is needed: on a
// terminal, to see the progress display, and under a library that makes
// renames fail.

#include <exception>
#include <iostream>
#include <string>

#include "base/json/json_writer.hpp"
#include "base/runtime/shared_runtime.hpp"
#include "base/runtime/task.hpp"
#include "client/config/credential_chain.hpp"
#include "client/registry/cards_handle.hpp"
#include "spec/error/velk_error.hpp"

int main(int argc, char** argv) {
  using namespace velk;
  if (argc != 5) {
    std::cerr << "usage: velk_download_probe <server url> <ca file> <card uid> <destination>\n";
    return 2;
  }
  try {
    const client::VelkClient velk_client =
        client::build_client(client::resolve_client_config(client::EnvSource::process(), {}, std::string(argv[1])),
                             net::HttpClientOptions{argv[2]});
    const client::Cards cards(velk_client);
    runtime::block_on(runtime::shared_runtime(), cards.download(argv[3], argv[4]));
    std::cout << "downloaded" << std::endl;
    return 0;
  } catch (const spec::CatalogueFailure& failure) {
    const spec::VelkError error = failure.to_velk_error();
    Json report = Json::object();
    report["code"] = std::string(spec::error_code_str(error));
    report["message"] = error.message();
    report["details"] = error.details();
    std::cout << json::compact_json_text(report) << std::endl;
    return 1;
  } catch (const std::exception& error) {
    std::cout << "failed: " << error.what() << std::endl;
    return 1;
  }
}

// One artifact of 1 GiB downloaded by the registry client (download plan,
// the bytes streamed to a file while hashed, digest and size checked) against
// the `curl` command fetching the same bytes from the same loopback server
// into a file beside it. The server (loopback_http_server.hpp) answers the
// download-init request with a plan whose link is its own "/artifact", and
// that link with the bytes from memory. Each round times one download of
// each, in turn; the figures are the medians over the rounds. Reported: the
// seconds of each and curl / velk (the target: at least 0.8).
//
//   velk_artifact_download_vs_curl [rounds] [directory]

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/crypto/sha256.hpp"
#include "base/runtime/shared_runtime.hpp"
#include "base/runtime/task.hpp"
#include "base/text/base64.hpp"
#include "client/config/client_config.hpp"
#include "client/registry/artifact_download.hpp"
#include "client/velk_client.hpp"
#include "loopback_http_server.hpp"

namespace {

namespace stdfs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kArtifactBytes = std::size_t{1} << 30;

std::string http_response(std::string_view content_type, std::string_view body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: " + std::string(content_type) +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velk;
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  const stdfs::path directory = argc > 2 ? stdfs::path(argv[2]) : stdfs::temp_directory_path();

  std::string bytes(kArtifactBytes, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 24);
  const std::string digest = text::base64_encode(crypto::sha256(bytes));
  const std::string artifact = http_response("application/octet-stream", bytes);
  bytes.clear();
  bytes.shrink_to_fit();
  std::string plan;
  bench::LoopbackHttpServer server([&](std::string_view head) -> std::string_view {
    return head.starts_with("POST /v1/cards/download/init") ? std::string_view(plan) : std::string_view(artifact);
  });
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
  plan = http_response("application/json", R"({"plan":{"get_url":")" + origin + R"(/artifact","ttl_secs":300},)" +
                                               R"("size_bytes":)" + std::to_string(kArtifactBytes) + R"(,"sha256":")" +
                                               digest + R"("})");

  const client::VelkClient velk_client = client::build_client(client::resolve_client_config(
      client::EnvSource::fixed({{"VELK_ACCESS_TOKEN", "bench-token"}, {"VELK_CONFIG_HOME", directory.string()}}), {},
      origin));
  const client::StoredArtifactEntry entry{"model/weights.bin", digest, static_cast<std::int64_t>(kArtifactBytes), {}};
  const stdfs::path velk_target = directory / "velk-artifact.bin";
  const stdfs::path curl_target = directory / "curl-artifact.bin";
  const std::string curl_command = "curl -s -o " + curl_target.string() + " " + origin + "/artifact";

  std::vector<double> velk_seconds;
  std::vector<double> curl_seconds;
  for (int round = 0; round < rounds; ++round) {
    const auto velk_start = Clock::now();
    runtime::block_on(
        runtime::shared_runtime(),
        client::download_artifact(velk_client, "bench-card", entry, velk_target, client::DownloadDisplay::create()));
    velk_seconds.push_back(std::chrono::duration<double>(Clock::now() - velk_start).count());
    const auto curl_start = Clock::now();
    if (std::system(curl_command.c_str()) != 0) {
      std::fprintf(stderr, "curl failed\n");
      return 1;
    }
    curl_seconds.push_back(std::chrono::duration<double>(Clock::now() - curl_start).count());
    if (stdfs::file_size(curl_target) != kArtifactBytes) {
      std::fprintf(stderr, "curl fetched %ju bytes\n", static_cast<std::uintmax_t>(stdfs::file_size(curl_target)));
      return 1;
    }
    stdfs::remove(velk_target);
    stdfs::remove(curl_target);
  }
  const double velk = median(velk_seconds);
  const double curl = median(curl_seconds);
  std::printf("velk download_artifact: %.3f s (%.0f MiB/s)\n", velk, 1024.0 / velk);
  std::printf("curl:                   %.3f s (%.0f MiB/s)\n", curl, 1024.0 / curl);
  std::printf("curl / velk:            %.2f (target: at least 0.8)\n", curl / velk);
  return 0;
}

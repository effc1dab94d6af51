// A registration's artifact work against the standard tools, on the same
// files: hashing (build_submission) against `sha256sum` then `b3sum`, and a
// single-put upload against `curl -T` (without waiting for "100 Continue",
// as the HTTP client does not) to one loopback HTTP server
// (loopback_http_server.hpp) that reads every body in full.
//
//   velk_upload_bench [megabytes (1024)] [rounds (3)]
//
// Each figure is the median of the rounds; ratios above 1 mean velk is
// faster.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "base/runtime/shared_runtime.hpp"
#include "base/runtime/task.hpp"
#include "client/registry/artifact_submission.hpp"
#include "client/registry/upload_executors.hpp"
#include "client/velk_client.hpp"
#include "loopback_http_server.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double median_seconds(int rounds, const std::function<void()>& run) {
  std::vector<double> seconds;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    run();
    seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  return seconds[seconds.size() / 2];
}

void shell(const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    std::cerr << "failed: " << command << "\n";
    std::exit(1);
  }
}

// Four files of a quarter of the size each, of bytes that do not repeat
// quickly.
std::vector<std::filesystem::path> write_files(const std::filesystem::path& directory, std::uint64_t megabytes) {
  std::vector<std::filesystem::path> files;
  std::string block(1 << 20, '\0');
  std::uint64_t state = 88172645463325252ULL;
  for (int f = 0; f < 4; ++f) {
    const std::filesystem::path file = directory / ("artifact-" + std::to_string(f) + ".bin");
    std::ofstream out(file, std::ios::binary);
    for (std::uint64_t m = 0; m < megabytes / 4; ++m) {
      for (char& c : block) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        c = static_cast<char>(state);
      }
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    files.push_back(file);
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velk;
  const std::uint64_t megabytes = argc > 1 ? std::stoull(argv[1]) : 1024;
  const int rounds = argc > 2 ? std::stoi(argv[2]) : 3;
  const std::filesystem::path directory = std::filesystem::temp_directory_path() / "velk-upload-bench";
  std::filesystem::create_directories(directory);
  const std::vector<std::filesystem::path> files = write_files(directory, megabytes);
  std::string quoted;
  for (const auto& file : files) quoted += " '" + file.string() + "'";

  client::RegistrationRequest request;
  loader::CardSubmission card;
  card.api_version = "velk/v1";
  card.kind = spec::CardKind::Model;
  card.metadata.name = spec::CardName::parse("bench-model");
  card.spec = Json::object();
  for (const auto& file : files) {
    const std::string name = file.filename().string();
    card.artifacts.push_back(loader::ArtifactManifestEntry{name, std::nullopt, std::nullopt, std::nullopt});
    request.artifact_sources[name] = file;
  }
  request.submissions.push_back(card);

  runtime::Runtime& runtime = runtime::shared_runtime();
  const double velk_hash =
      median_seconds(rounds, [&] { runtime::block_on(runtime, client::build_submission(request)); });
  const double sha256sum = median_seconds(rounds, [&] { shell("sha256sum" + quoted + " > /dev/null"); });
  const double b3sum = median_seconds(rounds, [&] { shell("b3sum" + quoted + " > /dev/null"); });
  std::printf("hashing %llu MiB: velk %.3f s, sha256sum %.3f s, b3sum %.3f s\n",
              static_cast<unsigned long long>(megabytes), velk_hash, sha256sum, b3sum);
  std::printf("  velk throughput / (sha256sum then b3sum): %.2f; / sha256sum alone: %.2f\n",
              (sha256sum + b3sum) / velk_hash, sha256sum / velk_hash);

  // One artifact of the whole size.
  const std::filesystem::path whole = directory / "whole.bin";
  shell("cat" + quoted + " > '" + whole.string() + "'");
  const std::uint64_t size = std::filesystem::file_size(whole);
  bench::LoopbackHttpServer server;
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/upload";
  const client::VelkClient velk_client =
      client::build_client(client::resolve_client_config(client::EnvSource::fixed({{"VELK_ACCESS_TOKEN", "bench"}}), {},
                                                         "http://127.0.0.1:" + std::to_string(server.port())));
  const client::UploadPlan plan = client::SinglePutPlan{url, 60, {}};
  const double velk_upload = median_seconds(rounds, [&] {
    client::UploadInputs inputs{whole, size, "bench-key", std::nullopt, std::nullopt};
    runtime::block_on(runtime, client::execute_upload_plan(velk_client, plan, std::move(inputs)));
  });
  const double curl = median_seconds(rounds, [&] {
    shell("curl -sS -o /dev/null -H 'Expect:' -H 'Idempotency-Key: bench-key' -T '" + whole.string() + "' '" + url +
          "'");
  });
  std::printf("single put of %llu bytes: velk %.3f s, curl %.3f s; velk throughput / curl: %.2f\n",
              static_cast<unsigned long long>(size), velk_upload, curl, curl / velk_upload);
  std::filesystem::remove_all(directory);
  return 0;
}

// The platform request path against a plain libcurl easy-handle loop: 1,000
// authenticated GETs (access token, request id, JSON reply decoded) through
// send_json_value_request on a client built by build_client, and the same
// GETs with the same headers from one easy handle, both over one kept-alive
// connection to a loopback server answering from memory, run in turn within
// one benchmark run. Counters: seconds of each and the ratio.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <string>

#include "base/runtime/shared_runtime.hpp"
#include "client/platform_call/json_call.hpp"
#include "loopback_http_server.hpp"

namespace velk::bench {
namespace {

constexpr int kGets = 1'000;
constexpr std::string_view kToken = "bench-access-token";

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

runtime::Task<int> platform_gets(const client::VelkClient& velk, int count) {
  int ok = 0;
  for (int i = 0; i < count; ++i) ok += (co_await client::send_json_value_request("GET", velk, "/json")).is_object();
  co_return ok;
}

std::size_t ignore_body(char*, std::size_t size, std::size_t count, void*) { return size * count; }

int easy_gets(const std::string& url, int count) {
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &ignore_body);
  int ok = 0;
  for (int i = 0; i < count; ++i) {
    // A new id each time, as the client sends.
    const std::string id = "velk-request-id: 0190f0f0-0000-7000-8000-" + std::to_string(100'000'000'000 + i);
    curl_slist* headers = curl_slist_append(nullptr, ("x-velk-access-token: Bearer " + std::string(kToken)).c_str());
    headers = curl_slist_append(headers, id.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    long status = 0;
    if (curl_easy_perform(easy) == CURLE_OK && curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) {
      ok += status == 200;
    }
    curl_slist_free_all(headers);
  }
  curl_easy_cleanup(easy);
  return ok;
}

void BM_AuthenticatedPlatformGets(benchmark::State& state) {
  LoopbackHttpServer server;
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
  const client::VelkClient velk = client::build_client(client::resolve_client_config(
      client::EnvSource::fixed({{"VELK_ACCESS_TOKEN", std::string(kToken)}}), {}, origin));
  runtime::Runtime& runtime = runtime::shared_runtime();
  // Connections opened and warm on both sides.
  runtime::block_on(runtime, platform_gets(velk, 100));
  easy_gets(origin + "/json", 100);
  double ours = 1e9;
  double easy = 1e9;
  for (auto _ : state) {
    // Alternately, so that both meet the same machine load; the best of five.
    for (int round = 0; round < 5; ++round) {
      auto start = Clock::now();
      if (runtime::block_on(runtime, platform_gets(velk, kGets)) != kGets) state.SkipWithError("ours failed");
      ours = std::min(ours, seconds_since(start));
      start = Clock::now();
      if (easy_gets(origin + "/json", kGets) != kGets) state.SkipWithError("easy loop failed");
      easy = std::min(easy, seconds_since(start));
    }
  }
  state.counters["ours_s"] = ours;
  state.counters["easy_loop_s"] = easy;
  state.counters["ours_over_easy_loop"] = ours / easy;
}
BENCHMARK(BM_AuthenticatedPlatformGets)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace velk::bench

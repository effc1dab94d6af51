// The HTTP client against a plain libcurl easy-handle loop and Python's httpx:
// 10,000 small JSON POSTs over one kept-alive connection to a loopback
// server, run by each in turn within one benchmark run; and 200 requests at
// once on the runtime. Counters: seconds of each contender, the ratios, and
// the threads the concurrent requests added.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/runtime/run_capped.hpp"
#include "base/runtime/runtime.hpp"
#include "base/runtime/shared_runtime.hpp"
#include "base/runtime/task.hpp"
#include "loopback_http_server.hpp"
#include "net/http/http_client.hpp"

namespace velk::bench {
namespace {

constexpr int kPosts = 10'000;
constexpr std::string_view kBody = R"({"model":"bench","input":"a small JSON body","n":1})";

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

net::HttpRequest small_post(const std::string& url) {
  net::HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.headers.emplace_back("content-type", "application/json");
  request.body = std::string(kBody);
  return request;
}

runtime::Task<int> post_many(net::HttpClient& client, std::string url, int count) {
  int ok = 0;
  for (int i = 0; i < count; ++i) ok += (co_await client.send(small_post(url))).status == 200;
  co_return ok;
}

std::size_t ignore_body(char*, std::size_t size, std::size_t count, void*) { return size * count; }

int easy_loop(const std::string& url, int count) {
  CURL* easy = curl_easy_init();
  curl_slist* headers = curl_slist_append(nullptr, "content-type: application/json");
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, kBody.data());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(kBody.size()));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &ignore_body);
  int ok = 0;
  for (int i = 0; i < count; ++i) {
    long status = 0;
    if (curl_easy_perform(easy) == CURLE_OK && curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) {
      ok += status == 200;
    }
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
  return ok;
}

// Python's httpx from one thread, timed inside Python; negative when it
// could not run.
double httpx_seconds(const std::string& url, int count) {
  const std::string command = "python3 " VELK_BENCH_DIR "/httpx_posts.py " + url + " " + std::to_string(count);
  std::FILE* output = popen(command.c_str(), "r");
  if (output == nullptr) return -1;
  double seconds = -1;
  if (std::fscanf(output, "%lf", &seconds) != 1) seconds = -1;
  pclose(output);
  return seconds;
}

std::size_t thread_count() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

void BM_SmallJsonPostsOverOneConnection(benchmark::State& state) {
  LoopbackHttpServer server;
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/json";
  runtime::Runtime runtime(1);
  net::HttpClient client(runtime);
  // Connections opened and warm on both sides.
  runtime::block_on(runtime, post_many(client, url, 100));
  easy_loop(url, 100);
  double ours = 1e9;
  double easy = 1e9;
  for (auto _ : state) {
    // Alternately, so that both meet the same machine load; the best of five.
    for (int round = 0; round < 5; ++round) {
      auto start = Clock::now();
      if (runtime::block_on(runtime, post_many(client, url, kPosts)) != kPosts) state.SkipWithError("ours failed");
      ours = std::min(ours, seconds_since(start));
      start = Clock::now();
      if (easy_loop(url, kPosts) != kPosts) state.SkipWithError("easy loop failed");
      easy = std::min(easy, seconds_since(start));
    }
  }
  const double httpx = httpx_seconds(url, kPosts);
  state.counters["ours_s"] = ours;
  state.counters["easy_loop_s"] = easy;
  state.counters["ours_over_easy_loop"] = ours / easy;
  if (httpx > 0) {
    state.counters["httpx_s"] = httpx;
    state.counters["httpx_over_ours"] = httpx / ours;
  }
}
BENCHMARK(BM_SmallJsonPostsOverOneConnection)->Iterations(1)->Unit(benchmark::kSecond);

void BM_TwoHundredConcurrentRequests(benchmark::State& state) {
  LoopbackHttpServer server;
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/json";
  runtime::Runtime runtime(runtime::default_worker_count());
  net::HttpClient client(runtime);
  const std::size_t threads_before = thread_count();
  std::size_t threads_after = 0;
  for (auto _ : state) {
    std::vector<runtime::Task<net::HttpResponse>> requests;
    for (int i = 0; i < 200; ++i) requests.push_back(client.send(small_post(url)));
    const auto results =
        runtime::block_on(runtime, runtime::run_capped(std::move(requests), 200, std::chrono::seconds(60)));
    threads_after = std::max(threads_after, thread_count());
    for (const auto& result : results) {
      if (result.outcome != runtime::RunOutcome::Completed) state.SkipWithError("a request failed");
    }
  }
  state.counters["threads_added"] = static_cast<double>(threads_after - threads_before);
}
BENCHMARK(BM_TwoHundredConcurrentRequests)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velk::bench

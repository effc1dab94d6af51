// Opens a hydrated bundle the given number of times and prints the fastest
// opening in milliseconds: velk_state_open <bundle> <rounds>.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "client/state/velk_state.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: velk_state_open <bundle> <rounds>\n");
    return 2;
  }
  const int rounds = std::atoi(argv[2]);
  double fastest = 1e300;
  std::size_t cards = 0;
  try {
    for (int round = 0; round < rounds; ++round) {
      const auto start = std::chrono::steady_clock::now();
      const velk::client::VelkState state = velk::client::open_hydrated_bundle(argv[1]);
      const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
      fastest = std::min(fastest, took.count());
      cards = state.index->envelopes_by_key.size();
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  std::printf("%zu cards, fastest of %d: %.3f ms\n", cards, rounds, fastest);
  return 0;
}

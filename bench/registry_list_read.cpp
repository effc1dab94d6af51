// The card list reader timed on one reply text, round by round on request,
// so that a script can interleave its rounds with another reader's.
//
// Usage: velk_registry_list_read <reply file>
// Then each line "<reads>" on standard input runs that many reads of the
// whole reply and answers one line: the microseconds one read took on
// average, and the number of cards read. An empty line or the end of input
// ends it.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "client/registry/card_list_records.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: velk_registry_list_read <reply file>\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string reply = buffer.str();

  std::string line;
  while (std::getline(std::cin, line) && !line.empty()) {
    const long reads = std::stol(line);
    std::size_t cards = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < reads; ++i) cards += velk::client::read_list_cards_response_json(reply).items.size();
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
    std::cout << elapsed.count() / static_cast<double>(reads) << " " << cards / static_cast<std::size_t>(reads)
              << std::endl;
  }
  return 0;
}

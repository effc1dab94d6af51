#pragma once

// Runs the `velk` command-line parser on the words after the program name.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "cli/command_line.hpp"

namespace velk::cli::testing {

inline std::variant<Commands, CommandLineStop> parse_velk(std::vector<std::string> words) {
  words.insert(words.begin(), "velk");
  return parse_command_line(words, TextStyle::plain());
}

inline std::string joined_words(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
  return line;
}

// What the command line stopped with; a failed test when it parsed.
inline CommandLineStop stop_of(const std::vector<std::string>& words) {
  auto outcome = parse_velk(words);
  if (auto* stop = std::get_if<CommandLineStop>(&outcome)) return std::move(*stop);
  ADD_FAILURE() << "parsed into `" << command_path(std::get<Commands>(outcome)) << "`: " << joined_words(words);
  return {};
}

inline std::string first_line_of(const std::string& text) { return text.substr(0, text.find('\n')); }

// The value of alternative `Member` (an enumerator naming it) of V.
template <auto Member, class V, class T>
V member_of(T value) {
  return V(std::in_place_index<static_cast<std::size_t>(Member)>, std::move(value));
}

inline AbsoluteUrl url_text(std::string text) { return AbsoluteUrl{std::move(text), {}}; }

}  // namespace velk::cli::testing

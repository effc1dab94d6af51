#include "cli/args/matches.hpp"

#include <algorithm>

namespace velk::cli::args {

Matches::~Matches() = default;

void Matches::add(std::string_view id, ArgValue value) {
  for (auto& [name, values] : values_) {
    if (name == id) {
      values.push_back(std::move(value));
      return;
    }
  }
  std::vector<ArgValue> values;
  values.push_back(std::move(value));
  values_.emplace_back(std::string(id), std::move(values));
}

bool Matches::contains(std::string_view id) const {
  return std::any_of(values_.begin(), values_.end(), [id](const auto& entry) { return entry.first == id; });
}

std::vector<ArgValue> Matches::take(std::string_view id) {
  for (auto it = values_.begin(); it != values_.end(); ++it) {
    if (it->first == id) {
      std::vector<ArgValue> values = std::move(it->second);
      values_.erase(it);
      return values;
    }
  }
  return {};
}

void Matches::set_subcommand(std::string name, Matches matches) {
  subcommand_name_ = std::move(name);
  subcommand_ = std::make_unique<Matches>(std::move(matches));
}

std::optional<std::pair<std::string, Matches>> Matches::take_subcommand() {
  if (!subcommand_) return std::nullopt;
  std::pair<std::string, Matches> chosen(std::move(subcommand_name_), std::move(*subcommand_));
  subcommand_.reset();
  return chosen;
}

}  // namespace velk::cli::args

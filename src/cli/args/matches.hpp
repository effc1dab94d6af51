#pragma once

// What the parser found on a command line: the converted values of each
// command's arguments by id, and the chosen subcommand with its own.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/id/uuid.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/identity/url_parse.hpp"

namespace velk::cli::args {

// An absolute URL as typed, with its parts.
struct AbsoluteUrl {
  std::string text;
  spec::ParsedUrl parsed;

  friend bool operator==(const AbsoluteUrl& left, const AbsoluteUrl& right) { return left.text == right.text; }
};

// The position of a value in its argument's value list.
struct ChoiceIndex {
  std::size_t index = 0;
};

using ArgValue =
    std::variant<std::string, bool, std::int64_t, std::uint64_t, id::Uuid, spec::CardRef, AbsoluteUrl, ChoiceIndex>;

class Matches {
 public:
  Matches() = default;
  Matches(Matches&&) noexcept = default;
  Matches& operator=(Matches&&) noexcept = default;
  ~Matches();

  void add(std::string_view id, ArgValue value);
  bool contains(std::string_view id) const;
  // Takes the values given under `id` out, in command-line order; empty
  // when there are none.
  std::vector<ArgValue> take(std::string_view id);

  void set_subcommand(std::string name, Matches matches);
  Matches* subcommand_matches() { return subcommand_ ? subcommand_.get() : nullptr; }
  // Takes the chosen subcommand's name and values out; nothing when none
  // was chosen.
  std::optional<std::pair<std::string, Matches>> take_subcommand();

 private:
  std::vector<std::pair<std::string, std::vector<ArgValue>>> values_;
  std::string subcommand_name_;
  std::unique_ptr<Matches> subcommand_;
};

}  // namespace velk::cli::args

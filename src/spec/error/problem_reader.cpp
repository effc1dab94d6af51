#include <array>
#include <limits>
#include <optional>

#include "base/error/read_error.hpp"
#include "spec/error/unexpected_value.hpp"
#include "spec/error/velk_problem.hpp"

namespace velk::spec {
namespace {

constexpr std::string_view kExpectProblem = "struct VelkProblem";
constexpr std::array<std::string_view, 7> kMemberNames{
    "type", "title", "status", "detail", "code", "details", "remediation"};

[[noreturn]] void fail_invalid_type(const Json& value, std::string_view expected) {
  throw ReadError("invalid type: " + unexpected_value_phrase(value) + ", expected " +
                  std::string(expected));
}

std::string read_text(const Json& value) {
  if (!value.is_string()) fail_invalid_type(value, "a string");
  return value.get<std::string>();
}

std::uint16_t read_status(const Json& value) {
  if (!value.is_number_integer()) fail_invalid_type(value, "u16");
  const bool fits = value.is_number_unsigned()
                        ? value.get<std::uint64_t>() <= std::numeric_limits<std::uint16_t>::max()
                        : value.get<std::int64_t>() >= 0 &&
                              value.get<std::int64_t>() <= std::numeric_limits<std::uint16_t>::max();
  if (!fits) {
    throw ReadError("invalid value: " + unexpected_value_phrase(value) + ", expected u16");
  }
  return static_cast<std::uint16_t>(value.get<std::uint64_t>());
}

// The members read so far, by their position in kMemberNames.
struct ProblemMembers {
  std::array<bool, 7> seen{};
  VelkProblem problem;

  void read(std::size_t position, const Json& value) {
    switch (position) {
      case 0:
        problem.type = read_text(value);
        break;
      case 1:
        problem.title = read_text(value);
        break;
      case 2:
        problem.status = read_status(value);
        break;
      case 3:
        problem.detail = read_text(value);
        break;
      case 4:
        problem.code = read_text(value);
        break;
      case 5:
        problem.details = value;
        break;
      default:
        problem.remediation = read_text(value);
        break;
    }
    seen[position] = true;
  }
};

std::optional<std::size_t> member_position(std::string_view name) {
  for (std::size_t i = 0; i < kMemberNames.size(); ++i) {
    if (kMemberNames[i] == name) return i;
  }
  return std::nullopt;
}

VelkProblem read_object(const Json& object) {
  ProblemMembers members;
  for (const auto& [name, value] : object.items()) {
    const std::optional<std::size_t> position = member_position(name);
    if (!position) continue;
    if (members.seen[*position]) throw ReadError("duplicate field `" + name + "`");
    members.read(*position, value);
  }
  for (std::size_t i = 0; i < kMemberNames.size(); ++i) {
    if (!members.seen[i]) throw ReadError("missing field `" + std::string(kMemberNames[i]) + "`");
  }
  return members.problem;
}

VelkProblem read_array(const Json& array) {
  ProblemMembers members;
  for (std::size_t i = 0; i < kMemberNames.size(); ++i) {
    if (i == array.size()) {
      throw ReadError("invalid length " + std::to_string(array.size()) + ", expected " +
                      std::string(kExpectProblem) + " with 7 elements");
    }
    members.read(i, array[i]);
  }
  if (array.size() > kMemberNames.size()) {
    throw ReadError("invalid length " + std::to_string(array.size()) +
                    ", expected fewer elements in array");
  }
  return members.problem;
}

}  // namespace

VelkProblem read_velk_problem(const Json& value) {
  if (value.is_object()) return read_object(value);
  if (value.is_array()) return read_array(value);
  fail_invalid_type(value, kExpectProblem);
}

VelkProblem parse_velk_problem(std::string_view text) {
  // A parsed JSON object keeps one value per member name, so a repeated
  // member of the document is caught while parsing.
  const auto refuse_repeated_members = [seen = std::array<bool, 7>{}](
                                           int depth, Json::parse_event_t event,
                                           Json& parsed) mutable {
    if (depth == 1 && event == Json::parse_event_t::key) {
      const std::optional<std::size_t> position =
          member_position(parsed.get_ref<const std::string&>());
      if (position) {
        if (seen[*position]) {
          throw ReadError("duplicate field `" + std::string(kMemberNames[*position]) + "`");
        }
        seen[*position] = true;
      }
    }
    return true;
  };
  Json value;
  try {
    value = Json::parse(text, refuse_repeated_members);
  } catch (const Json::exception& error) {
    // Syntax errors, and numbers beyond the double range (out_of_range).
    throw ReadError(error.what());
  }
  return read_velk_problem(value);
}

}  // namespace velk::spec

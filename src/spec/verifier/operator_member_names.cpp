#include "spec/verifier/operator_member_names.hpp"

#include <array>

#include "base/failure/read_error.hpp"
#include "base/record/messages.hpp"
#include "base/text/utf8_check.hpp"

namespace velk::spec {
namespace {

void check_single_member_name(std::string_view name, std::string_view member) {
  if (name == member) return;
  const std::array<std::string_view, 1> expected = {member};
  throw ReadError(record::unknown_field(text::utf8_lossy(name), expected));
}

}  // namespace

void check_tolerance_member_name(std::string_view name) { check_single_member_name(name, "tolerance"); }

void check_min_member_name(std::string_view name) { check_single_member_name(name, "min"); }

void check_expected_member_name(std::string_view name) { check_single_member_name(name, "expected"); }

}  // namespace velk::spec

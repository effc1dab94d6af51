#include "base/record/source.hpp"

namespace velk::record {

void Source::fail_invalid_type(std::string_view expected) {
  const auto found = take_found();
  throw error_here(invalid_type(found, expected));
}

std::optional<MemberKey> Source::next_member_key() {
  auto key = next_key();
  if (!key) return std::nullopt;
  return MemberKey{.form = MemberKey::Form::Name, .text = std::move(*key)};
}

}  // namespace velk::record

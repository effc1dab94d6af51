#include "base/record/source.hpp"

namespace velk::record {

void Source::fail_invalid_type(std::string_view expected) {
  const auto found = take_found();
  throw error_here(invalid_type(found, expected));
}

std::string Source::take_found() {
  switch (peek()) {
    case Kind::Null: take_null(); return found_null(flavour());
    case Kind::Boolean: return found_boolean(take_boolean());
    case Kind::Unsigned: return found_unsigned(take_unsigned());
    case Kind::Signed: return found_signed(take_signed());
    case Kind::Float: return found_float(take_float());
    case Kind::String: return found_string(take_string());
    case Kind::Array: return std::string(kFoundSequence);
    case Kind::Object: return std::string(kFoundMap);
    case Kind::Bytes: return std::string(kFoundBytes);
  }
  return {};
}

std::optional<MemberKey> Source::next_member_key() {
  auto key = next_key();
  if (!key) return std::nullopt;
  return MemberKey{.form = MemberKey::Form::Name, .text = std::move(*key)};
}

}  // namespace velk::record

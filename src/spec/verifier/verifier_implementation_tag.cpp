#include "spec/verifier/verifier_implementation_tag.hpp"

#include <array>
#include <string>
#include <string_view>

#include "base/record/messages.hpp"

namespace velk::spec {

std::size_t read_verifier_implementation_tag(record::Source& source) {
  static constexpr std::array<std::string_view, 2> kImplementations = {"drift", "eval"};
  if (source.peek_for(record::Kind::String) != record::Kind::String) source.fail_invalid_type("variant identifier");
  const std::string name = source.take_string();
  for (std::size_t index = 0; index < kImplementations.size(); ++index) {
    if (kImplementations[index] == name) return index;
  }
  source.fail_here(record::unknown_variant(name, kImplementations));
}

}  // namespace velk::spec

#include "spec/common/machine_size_codec.hpp"

#include <string_view>

#include "base/record/messages.hpp"

namespace velk::spec {
namespace {

constexpr std::string_view kUsize = "usize";

}  // namespace

std::uint64_t read_machine_size(record::Source& source) {
  switch (source.peek()) {
    case record::Kind::Unsigned: return source.take_unsigned();
    case record::Kind::Signed:
      source.fail_here(record::invalid_value(record::found_signed(source.take_signed()), kUsize));
    default: source.fail_invalid_type(kUsize);
  }
}

}  // namespace velk::spec

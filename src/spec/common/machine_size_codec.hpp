#pragma once

#include <cstdint>

#include "base/record/sink.hpp"
#include "base/record/source.hpp"

namespace velk::spec {

// An unsigned machine-size count, named "usize" in messages.
std::uint64_t read_machine_size(record::Source& source);

struct MachineSizeCodec {
  static std::uint64_t read(record::Source& source) { return read_machine_size(source); }
  static void write(record::Sink& sink, std::uint64_t value) { sink.unsigned_integer(value); }
};

}  // namespace velk::spec

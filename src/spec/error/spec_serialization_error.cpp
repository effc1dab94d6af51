#include "spec/error/spec_serialization_error.hpp"

namespace velk::spec {

SpecSerializationError::SpecSerializationError(std::string writer_error)
    : writer_error_(std::move(writer_error)),
      text_(std::string("spec serialization failed: ") + writer_error_) {}

std::string fmt_spec_serialization_error(const SpecSerializationError& error) {
  return error.what();
}

}  // namespace velk::spec

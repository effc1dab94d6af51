#include "cards/version_bump.hpp"

namespace velk::cards {

VersionBump VersionBumpCodec::read(record::Source& source) {
  if (source.form() != record::Form::Parsed) return record::Codec<VersionBump>::read(source);
  const Json value = source.take_json();
  if (value.is_object() && value.size() == 1 && value.begin().value().is_array()) {
    const std::string& name = value.begin().key();
    if (name == "pre" || name == "build" || name == "pre_build") {
      throw ReadError(record::invalid_type(record::kFoundSequence, "struct variant"));
    }
  }
  return record::read_from_value<VersionBump>(value, source.flavour());
}

}  // namespace velk::cards

#include "base/record/shared_readers.hpp"

#include "base/record/tree_source.hpp"
#include "base/record/value_codecs.hpp"

namespace velk::record {

std::uint32_t read_u32_value(const Json& value) {
  ParsedSource source(value, Form::Parsed, kJsonFlavour);
  return read_u32(source);
}

std::uint32_t deserialize_u32(const Content& value) {
  BufferedSource source(value, Form::Buffered, kJsonFlavour);
  return read_u32(source);
}

std::optional<float> deserialize_optional_f32(const Content& value) {
  BufferedSource source(value, Form::Buffered, kJsonFlavour);
  return OptionalCodec<Codec<float>>::read(source);
}

std::vector<std::string> deserialize_string_list(const Content& value) {
  BufferedSource source(value, Form::Buffered, kJsonFlavour);
  return ListCodec<Codec<std::string>>::read(source);
}

Json deserialize_json_object(const Content& value) {
  BufferedSource source(value, Form::Buffered, kJsonFlavour);
  return read_json_object(source);
}

void internally_tagged_unit_from_content(std::string_view union_name, std::string_view variant_name,
                                         const Content& body) {
  BufferedSource source(body, Form::Buffered, kJsonFlavour);
  std::string label = "unit variant ";
  label.append(union_name).append("::").append(variant_name);
  read_unit_body(source, label);
}

std::size_t field_from_str(const RecordSpec& spec, std::string_view name) {
  for (std::size_t i = 0; i < spec.own_names.size(); ++i) {
    if (spec.own_names[i] == name) return i;
  }
  throw ReadError(unknown_field(name, spec.own_names));
}

}  // namespace velk::record

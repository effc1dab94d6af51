#include "python/data/huggingface_pointer.hpp"

#include "base/failure/read_error.hpp"
#include "python/data/interface_errors.hpp"

namespace velk::python {

const record::RecordSpec& describe(record::Tag<HuggingfacePointer>) {
  using namespace record;
  static const RecordSpec spec("HuggingfacePointer", Unknown::Ignore,
                               {
                                   optional<&HuggingfacePointer::config>("config"),
                                   required<&HuggingfacePointer::dataset_id>("dataset_id"),
                                   required<&HuggingfacePointer::revision>("revision"),
                                   optional<&HuggingfacePointer::split>("split"),
                               });
  return spec;
}

std::string write_huggingface_pointer(const HuggingfacePointer& pointer) {
  return record::write_indented_text(pointer);
}

HuggingfacePointer read_huggingface_pointer(std::string_view text) {
  try {
    return record::read_from_text<HuggingfacePointer>(text);
  } catch (const ReadError& error) {
    throw local_io_error(error.what());
  }
}

}  // namespace velk::python

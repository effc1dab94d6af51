#include "spec/agent/run_error.hpp"

#include "base/record/record.hpp"

namespace velk::spec {

const record::RecordSpec& describe(record::Tag<RunError>) {
  using namespace velk::record;
  static const RecordSpec spec("RunError", Unknown::Ignore,
                               {
                                   required<&RunError::iteration>("iteration"),
                                   required<&RunError::code>("code"),
                                   required<&RunError::detail>("detail"),
                               });
  return spec;
}

std::vector<RunError> read_run_error_list(const Json& value) {
  return record::read_from_value<std::vector<RunError>>(value);
}

}  // namespace velk::spec

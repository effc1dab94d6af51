#include "python/data/interface_errors.hpp"

#include <utility>

#include "base/text/debug.hpp"
#include "base/text/unicode_space.hpp"
#include "spec/identity/identifier_error.hpp"

namespace velk::python {

std::string normalize_option_text(std::string_view text) {
  std::string out(text::trim_unicode_space(text));
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    } else if (c == '-') {
      c = '_';
    }
  }
  return out;
}

spec::VelkError invalid_interface_option(std::string_view field, std::string_view got,
                                         const std::vector<std::string_view>& accepted) {
  std::string joined;
  Json accepted_array = Json::array();
  for (std::string_view value : accepted) {
    if (!joined.empty()) joined += ", ";
    joined += value;
    accepted_array.push_back(value);
  }
  Json details = Json::object();
  details["field"] = field;
  details["got"] = got;
  details["accepted"] = std::move(accepted_array);
  return spec::VelkError(
      spec::VelkErrorKind::DataInvalidInterfaceOption,
      "invalid " + std::string(field) + " value " + text::debug_quoted(got) + "; expected one of: " + joined,
      std::move(details));
}

spec::VelkError data_validation_error(std::string message) {
  return spec::VelkError(spec::VelkErrorKind::DataValidation, std::move(message));
}

spec::VelkError unknown_data_type_error(std::string message) {
  return spec::VelkError(spec::VelkErrorKind::DataUnknownDataType, std::move(message));
}

spec::VelkError local_io_error(std::string_view source) {
  return spec::VelkError(spec::VelkErrorKind::Internal, "local IO failed", Json{{"source", source}});
}

spec::VelkError not_a_file_error(const std::filesystem::path& path) {
  return local_io_error("local path is not a file: " + path.string());
}

spec::VelkError tensor_mapping_entry_error(std::string_view name) {
  return spec::VelkError(spec::VelkErrorKind::DataUnknownDataType,
                         "expected a torch.Tensor or mapping of tensor values", Json{{"column", name}});
}

spec::VelkError invalid_column_name_error(std::string_view column) {
  Json details = Json::object();
  details["column"] = column;
  details["source"] = spec::identifier_error_text(spec::IdentifierErrorKind::InvalidToken);
  return spec::VelkError(spec::VelkErrorKind::DataValidation, "DataCard schema column name is invalid",
                         std::move(details));
}

spec::VelkError json_conversion_error(std::string_view reading) {
  return spec::VelkError(spec::VelkErrorKind::Internal, "JSON conversion failed", Json{{"source", reading}});
}

}  // namespace velk::python

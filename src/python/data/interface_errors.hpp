#pragma once

// The refusals every data interface shares, and the option normalisation.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "spec/error/velk_error.hpp"

namespace velk::python {

// An option text as it is compared and stored: Unicode white space trimmed
// at both ends, ASCII capitals lowered, every "-" turned into "_".
std::string normalize_option_text(std::string_view text);

// DataInvalidInterfaceOption "invalid <field> value \"<got>\"; expected one
// of: a, b" with {"field", "got", "accepted"}.
spec::VelkError invalid_interface_option(std::string_view field, std::string_view got,
                                         const std::vector<std::string_view>& accepted);

// DataValidation with a fixed message and no details.
spec::VelkError data_validation_error(std::string message);

// DataUnknownDataType with a message and no details.
spec::VelkError unknown_data_type_error(std::string message);

// Internal "local IO failed" with {"source": <source>}.
spec::VelkError local_io_error(std::string_view source);

// The "local IO failed" error of a path that does not name a regular file:
// {"source": "local path is not a file: <path>"}.
spec::VelkError not_a_file_error(const std::filesystem::path& path);

// DataUnknownDataType "expected a torch.Tensor or mapping of tensor values"
// with {"column": <name>}, for a mapping entry that is not a tensor.
spec::VelkError tensor_mapping_entry_error(std::string_view name);

// DataValidation "DataCard schema column name is invalid" with {"column",
// "source"}.
spec::VelkError invalid_column_name_error(std::string_view column);

// Internal "JSON conversion failed" with {"source": <the reader's text>}.
spec::VelkError json_conversion_error(std::string_view reading);

}  // namespace velk::python

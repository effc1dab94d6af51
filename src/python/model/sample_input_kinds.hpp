#pragma once

// The sample kinds of a model's sample input: the token a `SampleInput` is
// made with, the name its metadata record writes, and its artifact file.

#include <optional>
#include <string_view>

#include "spec/model_data/model_spec.hpp"

namespace velk::python {

// "pandas", "polars", ... "none".
std::string_view sample_kind_token(spec::SampleInputKind kind);
// "Pandas", "Polars", ... "None".
std::string_view sample_kind_variant(spec::SampleInputKind kind);
// "sample_input.parquet", ...; nothing for kind none.
std::optional<std::string_view> sample_kind_file(spec::SampleInputKind kind);

// The kind of a normalised token, "tensorflow" and "string" included.
std::optional<spec::SampleInputKind> sample_kind_from_token(std::string_view token);

// DataInvalidInterfaceOption for the field "kind", listing the eleven
// tokens.
[[noreturn]] void throw_unknown_sample_kind(std::string_view normalised);

}  // namespace velk::python

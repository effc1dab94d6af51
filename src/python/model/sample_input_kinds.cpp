#include "python/model/sample_input_kinds.hpp"

#include <array>
#include <string>
#include <vector>

#include "python/data/interface_errors.hpp"

namespace velk::python {
namespace {

using spec::SampleInputKind;

struct SampleKindRow {
  SampleInputKind kind;
  std::string_view token;
  std::string_view variant;
  std::string_view file;
};

constexpr std::array<SampleKindRow, 11> kRows{{
    {SampleInputKind::Pandas, "pandas", "Pandas", "sample_input.parquet"},
    {SampleInputKind::Polars, "polars", "Polars", "sample_input.parquet"},
    {SampleInputKind::Arrow, "arrow", "Arrow", "sample_input.parquet"},
    {SampleInputKind::Numpy, "numpy", "Numpy", "sample_input.npy"},
    {SampleInputKind::Torch, "torch", "Torch", "sample_input.safetensors"},
    {SampleInputKind::Tf, "tf", "Tf", "sample_input.npy"},
    {SampleInputKind::Dict, "dict", "Dict", "sample_input.json"},
    {SampleInputKind::List, "list", "List", "sample_input.json"},
    {SampleInputKind::Tuple, "tuple", "Tuple", "sample_input.json"},
    {SampleInputKind::Str, "str", "Str", "sample_input.txt"},
    {SampleInputKind::None, "none", "None", ""},
}};

const SampleKindRow& row_of(SampleInputKind kind) { return kRows.at(static_cast<std::size_t>(kind)); }

}  // namespace

std::string_view sample_kind_token(SampleInputKind kind) { return row_of(kind).token; }
std::string_view sample_kind_variant(SampleInputKind kind) { return row_of(kind).variant; }

std::optional<std::string_view> sample_kind_file(SampleInputKind kind) {
  if (kind == SampleInputKind::None) return std::nullopt;
  return row_of(kind).file;
}

std::optional<SampleInputKind> sample_kind_from_token(std::string_view token) {
  if (token == "tensorflow") return SampleInputKind::Tf;
  if (token == "string") return SampleInputKind::Str;
  for (const SampleKindRow& row : kRows) {
    if (row.token == token) return row.kind;
  }
  return std::nullopt;
}

void throw_unknown_sample_kind(std::string_view normalised) {
  std::vector<std::string_view> accepted;
  for (const SampleKindRow& row : kRows) accepted.push_back(row.token);
  throw invalid_interface_option("kind", normalised, accepted);
}

}  // namespace velk::python

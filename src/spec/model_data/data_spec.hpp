#pragma once

// The spec body of a Data card: the format interface with its meta record,
// the schema, references, splits, target columns, SQL logic and statistics.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "spec/model_data/data_parts.hpp"
#include "spec/model_data/torch_save_format.hpp"

namespace velk::spec {

enum class ParquetCompression { None, Snappy, Gzip, Zstd, Lz4 };
enum class JsonlCompression { None, Gzip, Zstd };
enum class ArrowFormat { Ipc, Parquet };
enum class NumpyFormat { Npy, Npz };
enum class ImageFormat { Png, Jpeg, Webp, Mixed };
enum class ColorMode { Rgb, Rgba, Grayscale };

const record::Enumeration<ParquetCompression>& describe(record::Tag<ParquetCompression>);
const record::Enumeration<JsonlCompression>& describe(record::Tag<JsonlCompression>);
const record::Enumeration<ArrowFormat>& describe(record::Tag<ArrowFormat>);
const record::Enumeration<NumpyFormat>& describe(record::Tag<NumpyFormat>);
const record::Enumeration<ImageFormat>& describe(record::Tag<ImageFormat>);
const record::Enumeration<ColorMode>& describe(record::Tag<ColorMode>);

namespace data_interface {

struct PandasMeta {
  std::string framework_version;
  ParquetCompression compression = ParquetCompression::Snappy;
  friend bool operator==(const PandasMeta&, const PandasMeta&) = default;
};

struct PolarsMeta {
  std::string framework_version;
  ParquetCompression compression = ParquetCompression::Snappy;
  friend bool operator==(const PolarsMeta&, const PolarsMeta&) = default;
};

struct ArrowMeta {
  std::string framework_version;
  ArrowFormat format = ArrowFormat::Ipc;
  friend bool operator==(const ArrowMeta&, const ArrowMeta&) = default;
};

struct ParquetMeta {
  ParquetCompression compression = ParquetCompression::Snappy;
  std::optional<std::uint32_t> row_group_size;
  friend bool operator==(const ParquetMeta&, const ParquetMeta&) = default;
};

struct NumpyMeta {
  std::string dtype;
  std::vector<std::int64_t> shape;
  NumpyFormat format = NumpyFormat::Npy;
  friend bool operator==(const NumpyMeta&, const NumpyMeta&) = default;
};

struct TorchMeta {
  std::string framework_version;
  TorchSaveFormat save_format = TorchSaveFormat::Safetensors;
  friend bool operator==(const TorchMeta&, const TorchMeta&) = default;
};

struct SqlMeta {
  std::string dialect;
  std::optional<std::string> connection_hint;
  friend bool operator==(const SqlMeta&, const SqlMeta&) = default;
};

struct JsonlMeta {
  JsonlCompression compression = JsonlCompression::None;
  std::optional<std::uint64_t> lines_per_file;
  friend bool operator==(const JsonlMeta&, const JsonlMeta&) = default;
};

struct ImageMeta {
  ImageFormat format = ImageFormat::Png;
  std::optional<Ref> manifest_ref;
  ColorMode color_mode = ColorMode::Rgb;
  friend bool operator==(const ImageMeta&, const ImageMeta&) = default;
};

struct TextMeta {
  std::string encoding = "utf-8";
  std::optional<Ref> manifest_ref;
  friend bool operator==(const TextMeta&, const TextMeta&) = default;
};

struct HuggingfaceMeta {
  std::string dataset_id;
  std::optional<std::string> revision;
  std::optional<std::string> split;
  std::optional<std::string> config;
  friend bool operator==(const HuggingfaceMeta&, const HuggingfaceMeta&) = default;
};

struct CustomDataMeta {
  std::string loader_module;
  std::string loader_class;
  TextMap extra;
  friend bool operator==(const CustomDataMeta&, const CustomDataMeta&) = default;
};

const record::RecordSpec& describe(record::Tag<PandasMeta>);
const record::RecordSpec& describe(record::Tag<PolarsMeta>);
const record::RecordSpec& describe(record::Tag<ArrowMeta>);
const record::RecordSpec& describe(record::Tag<ParquetMeta>);
const record::RecordSpec& describe(record::Tag<NumpyMeta>);
const record::RecordSpec& describe(record::Tag<TorchMeta>);
const record::RecordSpec& describe(record::Tag<SqlMeta>);
const record::RecordSpec& describe(record::Tag<JsonlMeta>);
const record::RecordSpec& describe(record::Tag<ImageMeta>);
const record::RecordSpec& describe(record::Tag<TextMeta>);
const record::RecordSpec& describe(record::Tag<HuggingfaceMeta>);
const record::RecordSpec& describe(record::Tag<CustomDataMeta>);

}  // namespace data_interface

struct DataInterface
    : std::variant<data_interface::PandasMeta, data_interface::PolarsMeta, data_interface::ArrowMeta,
                   data_interface::ParquetMeta, data_interface::NumpyMeta, data_interface::TorchMeta,
                   data_interface::SqlMeta, data_interface::JsonlMeta, data_interface::ImageMeta,
                   data_interface::TextMeta, data_interface::HuggingfaceMeta, data_interface::CustomDataMeta> {
  using variant::variant;
};

const record::UnionSpec& describe(record::Tag<DataInterface>);

// The kind's name: "Pandas", "Polars", ... "Custom".
std::string_view data_interface_kind(const DataInterface& interface);

// Split names to splits; written in ascending key order.
using SplitMap = std::map<std::string, DataSplit>;

struct DataSpec {
  DataInterface interface;
  DataSchema schema;
  std::vector<Ref> card_refs;
  SplitMap splits;
  std::vector<std::string> target_columns;
  std::optional<SqlLogic> sql;
  DataStats stats;
  friend bool operator==(const DataSpec&, const DataSpec&) = default;
};

const record::RecordSpec& describe(record::Tag<DataSpec>);

// The meta record of the kind at `kind_position` (0 for Pandas ... 11 for
// Custom), read from `value`.
DataInterface read_data_interface_meta(std::size_t kind_position, const Json& value);

}  // namespace velk::spec

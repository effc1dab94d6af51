#include "spec/model_data/data_spec.hpp"

#include <stdexcept>

namespace velk::spec {

using namespace velk::record;

const Enumeration<ParquetCompression>& describe(Tag<ParquetCompression>) {
  static const Enumeration<ParquetCompression> spec("ParquetCompression",
                                                    {
                                                        {ParquetCompression::None, "None"},
                                                        {ParquetCompression::Snappy, "Snappy"},
                                                        {ParquetCompression::Gzip, "Gzip"},
                                                        {ParquetCompression::Zstd, "Zstd"},
                                                        {ParquetCompression::Lz4, "Lz4"},
                                                    },
                                                    Positions::FromBuffered);
  return spec;
}

const Enumeration<JsonlCompression>& describe(Tag<JsonlCompression>) {
  static const Enumeration<JsonlCompression> spec(
      "JsonlCompression",
      {{JsonlCompression::None, "None"}, {JsonlCompression::Gzip, "Gzip"}, {JsonlCompression::Zstd, "Zstd"}},
      Positions::FromBuffered);
  return spec;
}

const Enumeration<ArrowFormat>& describe(Tag<ArrowFormat>) {
  static const Enumeration<ArrowFormat> spec(
      "ArrowFormat", {{ArrowFormat::Ipc, "Ipc"}, {ArrowFormat::Parquet, "Parquet"}}, Positions::FromBuffered);
  return spec;
}

const Enumeration<NumpyFormat>& describe(Tag<NumpyFormat>) {
  static const Enumeration<NumpyFormat> spec("NumpyFormat", {{NumpyFormat::Npy, "Npy"}, {NumpyFormat::Npz, "Npz"}},
                                             Positions::FromBuffered);
  return spec;
}

const Enumeration<ImageFormat>& describe(Tag<ImageFormat>) {
  static const Enumeration<ImageFormat> spec("ImageFormat",
                                             {
                                                 {ImageFormat::Png, "Png"},
                                                 {ImageFormat::Jpeg, "Jpeg"},
                                                 {ImageFormat::Webp, "Webp"},
                                                 {ImageFormat::Mixed, "Mixed"},
                                             },
                                             Positions::FromBuffered);
  return spec;
}

const Enumeration<ColorMode>& describe(Tag<ColorMode>) {
  static const Enumeration<ColorMode> spec(
      "ColorMode", {{ColorMode::Rgb, "Rgb"}, {ColorMode::Rgba, "Rgba"}, {ColorMode::Grayscale, "Grayscale"}},
      Positions::FromBuffered);
  return spec;
}

namespace data_interface {

const RecordSpec& describe(Tag<PandasMeta>) {
  static const RecordSpec spec("PandasMeta", Unknown::Ignore,
                               {
                                   required<&PandasMeta::framework_version>("framework_version"),
                                   defaulted<&PandasMeta::compression>("compression"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<PolarsMeta>) {
  static const RecordSpec spec("PolarsMeta", Unknown::Ignore,
                               {
                                   required<&PolarsMeta::framework_version>("framework_version"),
                                   defaulted<&PolarsMeta::compression>("compression"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<ArrowMeta>) {
  static const RecordSpec spec("ArrowMeta", Unknown::Ignore,
                               {
                                   required<&ArrowMeta::framework_version>("framework_version"),
                                   required<&ArrowMeta::format>("format"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<ParquetMeta>) {
  static const RecordSpec spec("ParquetMeta", Unknown::Ignore,
                               {
                                   defaulted<&ParquetMeta::compression>("compression"),
                                   optional<&ParquetMeta::row_group_size>("row_group_size"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<NumpyMeta>) {
  static const RecordSpec spec("NumpyMeta", Unknown::Ignore,
                               {
                                   required<&NumpyMeta::dtype>("dtype"),
                                   defaulted_unless_empty<&NumpyMeta::shape>("shape"),
                                   required<&NumpyMeta::format>("format"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<TorchMeta>) {
  static const RecordSpec spec("TorchMeta", Unknown::Ignore,
                               {
                                   required<&TorchMeta::framework_version>("framework_version"),
                                   required<&TorchMeta::save_format>("save_format"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<SqlMeta>) {
  static const RecordSpec spec("SqlMeta", Unknown::Ignore,
                               {
                                   required<&SqlMeta::dialect>("dialect"),
                                   optional<&SqlMeta::connection_hint>("connection_hint"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<JsonlMeta>) {
  static const RecordSpec spec("JsonlMeta", Unknown::Ignore,
                               {
                                   required<&JsonlMeta::compression>("compression"),
                                   optional<&JsonlMeta::lines_per_file>("lines_per_file"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<ImageMeta>) {
  static const RecordSpec spec("ImageMeta", Unknown::Ignore,
                               {
                                   required<&ImageMeta::format>("format"),
                                   optional<&ImageMeta::manifest_ref>("manifest_ref"),
                                   required<&ImageMeta::color_mode>("color_mode"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<TextMeta>) {
  static const RecordSpec spec("TextMeta", Unknown::Ignore,
                               {
                                   defaulted<&TextMeta::encoding>("encoding"),
                                   optional<&TextMeta::manifest_ref>("manifest_ref"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<HuggingfaceMeta>) {
  static const RecordSpec spec("HuggingfaceMeta", Unknown::Ignore,
                               {
                                   required<&HuggingfaceMeta::dataset_id>("dataset_id"),
                                   optional<&HuggingfaceMeta::revision>("revision"),
                                   optional<&HuggingfaceMeta::split>("split"),
                                   optional<&HuggingfaceMeta::config>("config"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<CustomDataMeta>) {
  static const RecordSpec spec("CustomDataMeta", Unknown::Ignore,
                               {
                                   required<&CustomDataMeta::loader_module>("loader_module"),
                                   required<&CustomDataMeta::loader_class>("loader_class"),
                                   defaulted_unless_empty<&CustomDataMeta::extra>("extra"),
                               });
  return spec;
}

}  // namespace data_interface

const UnionSpec& describe(Tag<DataInterface>) {
  using namespace data_interface;
  static const UnionSpec spec =
      UnionDecl<DataInterface>::adjacently_tagged("DataInterface", "kind", "meta", Unknown::Ignore)
          .tag_read_as(AdjacentTag::NameInObjectForm)
          .variant<PandasMeta>("Pandas")
          .variant<PolarsMeta>("Polars")
          .variant<ArrowMeta>("Arrow")
          .variant<ParquetMeta>("Parquet")
          .variant<NumpyMeta>("Numpy")
          .variant<TorchMeta>("Torch")
          .variant<SqlMeta>("Sql")
          .variant<JsonlMeta>("Jsonl")
          .variant<ImageMeta>("Image")
          .variant<TextMeta>("Text")
          .variant<HuggingfaceMeta>("Huggingface")
          .variant<CustomDataMeta>("Custom");
  return spec;
}

std::string_view data_interface_kind(const DataInterface& interface) {
  return describe(Tag<DataInterface>{}).tags[interface.index()];
}

const RecordSpec& describe(Tag<DataSpec>) {
  static const RecordSpec spec(
      "DataSpec", Unknown::Refuse,
      {
          required<&DataSpec::interface>("interface"),
          required<&DataSpec::schema>("schema"),
          defaulted<&DataSpec::card_refs>("card_refs"),
          defaulted_unless_empty<&DataSpec::splits, ShortNameKeyedMapCodec<Codec<DataSplit>>>("splits"),
          defaulted_unless_empty<&DataSpec::target_columns, ListCodec<ShortNameCodec>>("target_columns"),
          optional<&DataSpec::sql>("sql"),
          required<&DataSpec::stats>("stats"),
      });
  return spec;
}

DataInterface read_data_interface_meta(std::size_t kind_position, const Json& value) {
  const auto& spec = describe(Tag<DataInterface>{});
  if (kind_position >= spec.variants.size()) throw std::out_of_range("no data interface kind at that position");
  DataInterface interface;
  ParsedSource source(value, Form::Parsed, kJsonFlavour);
  spec.variants[kind_position].read(source, &interface, spec.variants[kind_position]);
  return interface;
}

}  // namespace velk::spec

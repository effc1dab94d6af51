#include "spec/model_data/data_artifact_path.hpp"

#include <type_traits>
#include <variant>

namespace velk::spec {

std::string_view data_artifact_relative_path(const DataInterface& interface) {
  using namespace data_interface;
  return std::visit(
      [](const auto& meta) -> std::string_view {
        using Meta = std::decay_t<decltype(meta)>;
        if constexpr (std::is_same_v<Meta, PandasMeta> || std::is_same_v<Meta, PolarsMeta> ||
                      std::is_same_v<Meta, ParquetMeta>) {
          return "data/data.parquet";
        } else if constexpr (std::is_same_v<Meta, ArrowMeta>) {
          return meta.format == ArrowFormat::Parquet ? "data/data.parquet" : "data/data.arrow";
        } else if constexpr (std::is_same_v<Meta, NumpyMeta>) {
          return meta.format == NumpyFormat::Npz ? "data/data.npz" : "data/data.npy";
        } else if constexpr (std::is_same_v<Meta, TorchMeta>) {
          return meta.save_format == TorchSaveFormat::Pickle ? "data/data.pt" : "data/data.safetensors";
        } else if constexpr (std::is_same_v<Meta, SqlMeta>) {
          return "data/sql.json";
        } else if constexpr (std::is_same_v<Meta, JsonlMeta>) {
          switch (meta.compression) {
            case JsonlCompression::Gzip: return "data/data.jsonl.gz";
            case JsonlCompression::Zstd: return "data/data.jsonl.zst";
            case JsonlCompression::None: break;
          }
          return "data/data.jsonl";
        } else if constexpr (std::is_same_v<Meta, ImageMeta> || std::is_same_v<Meta, TextMeta>) {
          return "data/manifest.json";
        } else if constexpr (std::is_same_v<Meta, HuggingfaceMeta>) {
          return meta.revision ? "data/dataset_pointer.json" : "data/dataset";
        } else {
          return "data/custom";
        }
      },
      static_cast<const DataInterface::variant&>(interface));
}

std::filesystem::path data_artifact_path(const DataInterface& interface, const std::filesystem::path& card_dir) {
  return card_dir / std::filesystem::path(data_artifact_relative_path(interface));
}

}  // namespace velk::spec

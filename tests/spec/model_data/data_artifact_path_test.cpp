#include "spec/model_data/data_artifact_path.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velk::spec {
namespace {

namespace meta = data_interface;

TEST(DataArtifactPath, EachKindAndOptionSelectsItsFile) {
  meta::HuggingfaceMeta pinned;
  pinned.revision = "abc1234";
  const std::pair<DataInterface, const char*> cases[] = {
      {meta::PandasMeta{}, "data/data.parquet"},
      {meta::PolarsMeta{}, "data/data.parquet"},
      {meta::ParquetMeta{}, "data/data.parquet"},
      {meta::ArrowMeta{"1", ArrowFormat::Parquet}, "data/data.parquet"},
      {meta::ArrowMeta{"1", ArrowFormat::Ipc}, "data/data.arrow"},
      {meta::NumpyMeta{"float32", {}, NumpyFormat::Npy}, "data/data.npy"},
      {meta::NumpyMeta{"float32", {}, NumpyFormat::Npz}, "data/data.npz"},
      {meta::TorchMeta{"2", TorchSaveFormat::Safetensors}, "data/data.safetensors"},
      {meta::TorchMeta{"2", TorchSaveFormat::Pickle}, "data/data.pt"},
      {meta::SqlMeta{"postgres", {}}, "data/sql.json"},
      {meta::JsonlMeta{JsonlCompression::None, {}}, "data/data.jsonl"},
      {meta::JsonlMeta{JsonlCompression::Gzip, {}}, "data/data.jsonl.gz"},
      {meta::JsonlMeta{JsonlCompression::Zstd, {}}, "data/data.jsonl.zst"},
      {meta::ImageMeta{}, "data/manifest.json"},
      {meta::TextMeta{}, "data/manifest.json"},
      {meta::HuggingfaceMeta{"org/set", {}, {}, {}}, "data/dataset"},
      {pinned, "data/dataset_pointer.json"},
      {meta::CustomDataMeta{}, "data/custom"},
  };
  for (const auto& [interface, expected] : cases) {
    EXPECT_EQ(data_artifact_relative_path(interface), expected);
    EXPECT_EQ(data_artifact_path(interface, "/cards/one"), std::filesystem::path("/cards/one") / expected);
  }
}

}  // namespace
}  // namespace velk::spec

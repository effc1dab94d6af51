#pragma once

// Where each data interface keeps its artifact under a card directory.

#include <filesystem>
#include <string_view>

#include "spec/model_data/data_spec.hpp"

namespace velk::spec {

// "data/data.parquet", "data/data.arrow", "data/data.npy", ... as the
// interface's kind and options select.
std::string_view data_artifact_relative_path(const DataInterface& interface);

// The card directory joined with the relative artifact path.
std::filesystem::path data_artifact_path(const DataInterface& interface, const std::filesystem::path& card_dir);

}  // namespace velk::spec

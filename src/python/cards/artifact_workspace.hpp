#pragma once

#include <filesystem>
#include <utility>

namespace velk::python {

// A directory of server artifacts kept by an eager registry load; removed
// with everything under it when its holder is released, unless kept.
class ArtifactWorkspace {
 public:
  ArtifactWorkspace(std::filesystem::path directory, bool keep) : directory_(std::move(directory)), keep_(keep) {}
  ArtifactWorkspace(ArtifactWorkspace&& other) noexcept;
  ArtifactWorkspace& operator=(ArtifactWorkspace&&) = delete;
  ~ArtifactWorkspace();

  const std::filesystem::path& directory() const { return directory_; }

 private:
  std::filesystem::path directory_;
  bool keep_ = false;
};

}  // namespace velk::python

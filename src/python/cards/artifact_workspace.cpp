#include "python/cards/artifact_workspace.hpp"

#include <system_error>

namespace velk::python {

ArtifactWorkspace::ArtifactWorkspace(ArtifactWorkspace&& other) noexcept
    : directory_(std::move(other.directory_)), keep_(other.keep_) {
  other.keep_ = true;
}

ArtifactWorkspace::~ArtifactWorkspace() {
  if (keep_) return;
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

}  // namespace velk::python

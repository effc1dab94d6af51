#include "loader/holder_defaults.hpp"

#include <exception>

namespace velk::loader {

std::optional<VelkConfig> WorkspaceConfigCache::outcome() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!read_) {
    read_ = true;
    try {
      config_ = load_();
    } catch (const std::exception&) {
      // A workspace without a readable velk.toml simply has no defaults.
    }
  }
  return config_;
}

void apply_holder_defaults(const VelkConfig& config, spec::CardKind kind, std::optional<std::string>& space,
                           spec::LabelMap& labels, cards::AnnotationMap& annotations) {
  if (!space) {
    if (const std::optional<spec::SpaceName> found = workspace_default_space(config, kind)) space = found->text();
  }
  merge_workspace_entries(config, kind, labels, annotations);
}

void card_workspace_defaults(spec::CardKind kind, std::optional<std::string>& space, spec::LabelMap& labels,
                             cards::AnnotationMap& annotations) {
  // Never destroyed: holders may be built while the process exits.
  static WorkspaceConfigCache& cache = *new WorkspaceConfigCache([] { return load_workspace_config(std::nullopt); });
  if (const std::optional<VelkConfig> config = cache.outcome()) {
    apply_holder_defaults(*config, kind, space, labels, annotations);
  }
}

}  // namespace velk::loader

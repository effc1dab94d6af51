#include "loader/holder_defaults.hpp"

namespace velk::loader {

VelkConfig WorkspaceConfigCache::outcome() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!config_) config_ = load_();
  return *config_;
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
  apply_holder_defaults(cache.outcome(), kind, space, labels, annotations);
}

}  // namespace velk::loader

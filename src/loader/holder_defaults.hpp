#pragma once

// The workspace defaults a card holder built from Python takes.

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "cards/member_codecs.hpp"
#include "loader/workspace_config.hpp"
#include "spec/common/label_map.hpp"
#include "spec/identity/card_kind.hpp"

namespace velk::loader {

// Fills an absent space and the label and annotation keys the holder lacks
// from velk.toml: the kind's override table first, then `[defaults]`. The
// file is looked for from the current directory once per process and the
// configuration kept; no file gives nothing, and a file that cannot be read
// or parsed throws its ConfigError to every holder until it reads.
void card_workspace_defaults(spec::CardKind kind, std::optional<std::string>& space, spec::LabelMap& labels,
                             cards::AnnotationMap& annotations);

// The merge card_workspace_defaults makes with a configuration in hand.
void apply_holder_defaults(const VelkConfig& config, spec::CardKind kind, std::optional<std::string>& space,
                           spec::LabelMap& labels, cards::AnnotationMap& annotations);

// One read of the workspace configuration, made under the cache's lock and
// kept from the first read that succeeds. A read that fails throws its error
// and keeps nothing, so the next call reads again.
class WorkspaceConfigCache {
 public:
  using Load = std::function<VelkConfig()>;

  explicit WorkspaceConfigCache(Load load) : load_(std::move(load)) {}

  // A copy of the configuration read; throws what a failed read threw.
  VelkConfig outcome();

 private:
  std::mutex mutex_;
  Load load_;
  std::optional<VelkConfig> config_;
};

}  // namespace velk::loader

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
// outcome kept; no file, or one that cannot be read, gives nothing and is
// never reported.
void card_workspace_defaults(spec::CardKind kind, std::optional<std::string>& space, spec::LabelMap& labels,
                             cards::AnnotationMap& annotations);

// The merge card_workspace_defaults makes with a configuration in hand.
void apply_holder_defaults(const VelkConfig& config, spec::CardKind kind, std::optional<std::string>& space,
                           spec::LabelMap& labels, cards::AnnotationMap& annotations);

// One read of the workspace configuration, made by the first call under the
// cache's lock and kept from then on. A read that fails leaves nothing: the
// failure is dropped, and never read again.
class WorkspaceConfigCache {
 public:
  using Load = std::function<VelkConfig()>;

  explicit WorkspaceConfigCache(Load load) : load_(std::move(load)) {}

  // A copy of the configuration read, or nothing when the read failed.
  std::optional<VelkConfig> outcome();

 private:
  std::mutex mutex_;
  Load load_;
  bool read_ = false;
  std::optional<VelkConfig> config_;
};

}  // namespace velk::loader

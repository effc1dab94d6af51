#pragma once

// The workspace defaults a card holder built from Python takes.

#include <optional>
#include <string>

#include "cards/member_codecs.hpp"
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

}  // namespace velk::loader

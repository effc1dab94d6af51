#pragma once

// The errors that building a VelkState's Python holders reports for one
// card, all naming the card by its primary alias and its exact reference.

#include <string>
#include <string_view>

#include "client/state/state_index.hpp"
#include "python/errors/utils_error.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::python {

// The first of the card's aliases; none: VELK_SDK_400_INVALID_STATE_BUNDLE
// "Card has no stable primary alias" {card_ref: the key as a JSON string}.
const std::string& primary_alias(const client::HydratedStateIndex& index, const std::string& key);

// VELK_SDK_400_RUNTIME_HYDRATION_FAILED "runtime hydration failed at
// <stage>" {alias: the primary alias, card_ref, stage, reason}. The card's
// lookup and primary alias throw their own errors instead.
spec::VelkError card_hydration_error(const client::HydratedStateIndex& index, const std::string& key,
                                     std::string_view stage, std::string_view reason);

// The hydration error of stage "artifact_load", raised with `cause` as the
// chained cause of the Python exception.
UtilsError artifact_load_error(const client::HydratedStateIndex& index, const std::string& key, std::string_view reason,
                               std::string cause);

}  // namespace velk::python

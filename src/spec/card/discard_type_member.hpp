#pragma once

#include "base/value/json.hpp"

namespace velk::spec {

// Drops the member `type` of a spec object unread: the object's last member
// takes its place and every other member keeps its position. Any other value
// is left as it is.
void discard_type_member(Json& spec);

}  // namespace velk::spec

#pragma once

#include <functional>
#include <string_view>

#include "base/record/record.hpp"

namespace velk::spec {

// Reads an object whose own members are taken by `take_own` (true when it
// read the member's value) and whose every other member is set aside, name
// and value, in document order. Gives the set-aside members as a buffered
// object for the tagged part of the record to read. A value that is not an
// object: "invalid type: <found>, expected <label>".
record::Content read_own_members(record::Source& source, std::string_view label,
                                 const std::function<bool(std::string_view key, record::Source&)>& take_own);

// Writes the members of a JSON object into the object that is open.
void write_members_of(record::Sink& sink, const Json& object);

// A member read at most once: "duplicate field `<name>`" the second time.
void note_once(bool& seen, std::string_view name);

}  // namespace velk::spec

#include "spec/kinds/set_aside_members.hpp"

#include <string>
#include <utility>

namespace velk::spec {

record::Content read_own_members(record::Source& source, std::string_view label,
                                 const std::function<bool(std::string_view key, record::Source&)>& take_own) {
  if (source.peek() != record::Kind::Object) source.fail_invalid_type(label);
  record::Content::Entries rest;
  source.enter_object();
  record::within(source, record::Container::Object, [&] {
    while (auto key = source.next_key()) {
      if (!take_own(*key, source)) rest.emplace_back(std::move(*key), source.take_content());
    }
    source.leave_object();
  });
  return record::Content(std::move(rest));
}

void write_members_of(record::Sink& sink, const Json& object) {
  for (const auto& [key, value] : object.items()) {
    sink.key(key);
    sink.json(value);
  }
}

void note_once(bool& seen, std::string_view name) {
  if (seen) throw ReadError(record::duplicate_field(name));
  seen = true;
}

}  // namespace velk::spec

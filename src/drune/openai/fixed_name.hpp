#pragma once

// A member whose only value is one fixed name, such as the "type" of a tool
// choice record: read like a name-valued enumeration of that one name and
// written as the name.

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "base/record/record.hpp"

namespace velk::drune {

template <std::size_t N>
struct NameText {
  // Implicit, so that a string literal names the value: FixedName<"function">.
  constexpr NameText(const char (&text)[N]) { std::copy_n(text, N, chars); }
  constexpr std::string_view view() const { return {chars, N - 1}; }
  char chars[N];
};

template <NameText Name>
struct FixedName {
  static constexpr std::string_view name() { return Name.view(); }
  friend bool operator==(FixedName, FixedName) = default;
};

}  // namespace velk::drune

namespace velk::record {

template <velk::drune::NameText Name>
struct Codec<velk::drune::FixedName<Name>> {
  static velk::drune::FixedName<Name> read(Source& source) {
    static const EnumSpec spec(Name.view(), {Name.view()});
    static_cast<void>(read_enum(source, spec));
    return {};
  }
  static void write(Sink& sink, velk::drune::FixedName<Name>) { sink.string(Name.view()); }
};

}  // namespace velk::record

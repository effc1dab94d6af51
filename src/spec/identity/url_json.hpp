#pragma once

#include <string>

#include "base/record/sink.hpp"
#include "base/record/source.hpp"

namespace velk::spec {

// A member holding an absolute URL, read at the member's value: a JSON
// string the WHATWG URL parser takes without a base, kept as written. Any
// other value fails with "invalid type: <found>, expected a string
// representing an URL"; a text the parser refuses fails with the parser's
// reason, ": " and the text in its quoted debug form, for example
// `relative URL without a base: "/a"`. Text readers add their place.
std::string read_url_json(record::Source& source);

// The codec to name in a member declaration:
// required<&Asset::url, UrlJsonCodec>("browser_download_url").
struct UrlJsonCodec {
  static std::string read(record::Source& source) { return read_url_json(source); }
  static void write(record::Sink& sink, const std::string& url) { sink.string(url); }
};

}  // namespace velk::spec

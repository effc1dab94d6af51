#include "spec/identity/url_json.hpp"

#include "base/text/debug.hpp"
#include "spec/identity/url_parse.hpp"
#include "spec/identity/url_parse_error.hpp"

namespace velk::spec {

std::string read_url_json(record::Source& source) {
  if (source.peek_for(record::Kind::String) != record::Kind::String) {
    source.fail_invalid_type("a string representing an URL");
  }
  std::string url = source.take_string();
  try {
    parse_url(url);
  } catch (const UrlParseError& failure) {
    source.fail_here(failure.message() + ": " + text::debug_quoted(url));
  }
  return url;
}

}  // namespace velk::spec

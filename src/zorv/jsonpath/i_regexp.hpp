#pragma once

#include <memory>
#include <string_view>

#include <re2/re2.h>

namespace velk::zorv::jsonpath {

// An I-Regexp (RFC 9485) compiled for the match and search functions: "."
// matches any character but line feed and carriage return, "^" and "$" are
// ordinary characters, groups do not capture. Null when the text is not an
// I-Regexp that the engine accepts.
std::shared_ptr<const RE2> compile_i_regexp(std::string_view pattern);

}  // namespace velk::zorv::jsonpath

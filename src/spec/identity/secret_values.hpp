#pragma once

#include <string_view>

namespace velk::spec {

// A cheap heuristic for values shown in the clear (labels, annotations):
// true when the text looks like a key, a token or a password. Compared
// case-insensitively over ASCII: a "bearer " anywhere, a PEM armour opening
// anywhere, a well-known API token prefix at the start, or one of the words
// token, secret, passwd, apikey, password, credential, privatekey,
// credentials standing as a whole word (words are runs of ASCII letters and
// digits).
bool looks_like_secret(std::string_view text);

// The syntax of a label value and of the name part of a qualified label or
// annotation key: at most 63 bytes; empty, or ASCII letters, digits, '-',
// '.' and '_' beginning and ending with a letter or digit.
bool is_valid_name_segment(std::string_view text) noexcept;

}  // namespace velk::spec

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velk::spec {

// The string escaping of the filter language: tab, line feed, carriage
// return, double quote and backslash become \t \n \r \" \\; every other
// character is kept.
std::string escape_filter_string(std::string_view text);

// A string literal: the escaped text between double quotes.
std::string quote_filter_string(std::string_view text);

// One byte shown as the character of the same code (Latin-1 above 0x7f),
// UTF-8 encoded.
std::string byte_as_character(std::uint8_t byte);

// The word shape of the language: an ASCII letter or "_", then ASCII
// letters, digits, "_", "-" and "/".
bool is_word_start(char c);
bool is_word_continue(char c);
bool looks_like_word(std::string_view text);

}  // namespace velk::spec

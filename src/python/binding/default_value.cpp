#include "python/binding/default_value.hpp"

#include <charconv>

#include "python/binding/panic.hpp"

namespace velk::python {

double float_default_value(std::string_view literal) {
  double value = 0;
  const auto [end, error] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
  // The signature's parser let only float and integer literals through.
  if (error != std::errc() || end != literal.data() + literal.size()) {
    throw Panic("a float default that does not read: " + std::string(literal));
  }
  return value;
}

std::string text_default_value(std::string_view literal) {
  std::string text;
  text.reserve(literal.size());
  for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
    char c = literal[i];
    if (c == '\\') {
      c = literal[++i];
      if (c == 'n') c = '\n';
      if (c == 'r') c = '\r';
      if (c == 't') c = '\t';
    }
    text += c;
  }
  return text;
}

}  // namespace velk::python

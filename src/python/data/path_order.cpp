#include "python/data/path_order.hpp"

#include <algorithm>

namespace velk::python {
namespace {

// The separator ends a component, so it sorts before every byte a component
// can hold.
unsigned component_byte(char c) { return c == '/' ? 0U : static_cast<unsigned char>(c) + 1U; }

}  // namespace

bool path_components_less(std::string_view left, std::string_view right) {
  return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                      [](char a, char b) { return component_byte(a) < component_byte(b); });
}

}  // namespace velk::python

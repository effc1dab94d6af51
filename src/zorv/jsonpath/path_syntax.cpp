#include "zorv/jsonpath/path_syntax.hpp"

namespace velk::zorv::jsonpath {

bool Query::singular() const noexcept {
  for (const Segment& segment : segments) {
    if (segment.descendant || segment.selectors.size() != 1) return false;
    const Selector& selector = segment.selectors.front();
    if (!std::holds_alternative<NameSelector>(selector) && !std::holds_alternative<IndexSelector>(selector)) {
      return false;
    }
  }
  return true;
}

}  // namespace velk::zorv::jsonpath

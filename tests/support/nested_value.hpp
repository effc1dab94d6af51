#pragma once

#include <utility>

#include "base/value/json.hpp"

namespace velk::testing {

// [[...1...]] nested `levels` deep, built without recursion.
inline Json nested_arrays(int levels) {
  Json value = 1;
  for (int i = 0; i < levels; ++i) {
    Json outer = Json::array();
    outer.push_back(std::move(value));
    value = std::move(outer);
  }
  return value;
}

}  // namespace velk::testing

#pragma once

// Python's json module (and numpy's float32) as independent judges of the
// JSON that the request writers produce.

#include <string>
#include <vector>

#include "base/json/json_writer.hpp"
#include "base/value/json.hpp"
#include "support/oracle.hpp"

namespace velk::drune::testing {

// For each compact text: "ok" when Python reads it and writes it back
// compactly (non-ASCII kept) as the same bytes.
inline std::vector<std::string> python_rewrites_identically(const std::vector<std::string>& texts) {
  static const std::string script = R"(import json, sys
for line in open(sys.argv[1], encoding="utf-8"):
    text = json.loads(line)
    again = json.dumps(json.loads(text), separators=(",", ":"), ensure_ascii=False)
    print("ok" if again == text else "differs: " + again)
)";
  return velk::testing::run_python(script, texts);
}

// For each pair (compact text, value form): "ok" when Python reads both as
// the same document (member order, number kinds and all), floats compared
// after rounding to single precision as numpy does.
inline std::vector<std::string> python_sees_same_document(const std::vector<std::pair<std::string, Json>>& pairs) {
  static const std::string script = R"(import json, sys
import numpy as np
def same(a, b):
    if type(a) is not type(b):
        return False
    if isinstance(a, float):
        return np.float32(a) == np.float32(b)
    if isinstance(a, list):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    if isinstance(a, dict):
        return list(a) == list(b) and all(same(a[k], b[k]) for k in a)
    return a == b
lines = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
for text, value in zip(lines[0::2], lines[1::2]):
    print("ok" if same(json.loads(text), json.loads(value)) else "differs")
)";
  std::vector<std::string> inputs;
  for (const auto& [text, value] : pairs) {
    inputs.push_back(text);
    std::string value_text;
    json::append_compact_json(value_text, value);
    inputs.push_back(value_text);
  }
  return velk::testing::run_python(script, inputs);
}

}  // namespace velk::drune::testing

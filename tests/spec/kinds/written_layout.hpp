#pragma once

// The written layout of a spec record, checked in every form: the compact
// text against a literal written by hand, the JSON value in the same member
// order, every form (JSON value, compact and indented text, YAML) read back
// as the same record, the indented text as Python's json module indents the
// compact one, and the YAML as PyYAML and ruamel.yaml read it.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/json/json.hpp"
#include "base/record/record.hpp"
#include "base/record/yaml_source.hpp"
#include "base/yaml/document_stream.hpp"
#include "support/oracle.hpp"

namespace velk::testing {

template <typename T>
void expect_written_layout(const T& spec, std::string_view golden) {
  EXPECT_EQ(record::write_text(spec), golden);
  EXPECT_EQ(record::write_value(spec).dump(), golden);
}

template <typename T>
void expect_reads_back(const T& spec) {
  EXPECT_EQ(record::read_from_value<T>(record::write_value(spec)), spec);
  EXPECT_EQ(record::read_from_text<T>(record::write_text(spec)), spec);
  EXPECT_EQ(record::read_from_text<T>(record::write_indented_text(spec)), spec);
  EXPECT_EQ(record::read_from_yaml<T>(yaml::read_single_document(record::write_yaml(spec)),
                                      record::YamlScalars::TypedFirst),
            spec);
}

// json.dumps(json.loads(text), indent=2, ensure_ascii=False) of each text.
inline std::vector<std::string> python_indented_json(const std::vector<std::string>& compact) {
  const std::vector<std::string> lines = run_python(R"(
import json, sys
for line in open(sys.argv[1], encoding="utf-8"):
    text = json.loads(line)
    print(json.dumps(json.dumps(json.loads(text), indent=2, ensure_ascii=False)))
)",
                                                    compact);
  std::vector<std::string> indented;
  for (const std::string& line : lines) {
    if (!line.empty()) indented.push_back(Json::parse(line).get<std::string>());
  }
  return indented;
}

// The indented text of each record equals Python's indentation of its
// compact text.
template <typename T>
void expect_python_indents_alike(const std::vector<T>& specs) {
  std::vector<std::string> compact;
  for (const T& spec : specs) compact.push_back(record::write_text(spec));
  const std::vector<std::string> expected = python_indented_json(compact);
  ASSERT_EQ(expected.size(), specs.size());
  for (std::size_t i = 0; i < specs.size(); ++i) EXPECT_EQ(record::write_indented_text(specs[i]), expected[i]) << i;
}

// PyYAML and ruamel.yaml read the YAML of each record as the same values,
// of the same types, as Python's json module reads its compact text. (A
// float with an exponent is no float to PyYAML: leave them out.)
template <typename T>
void expect_python_reads_yaml_alike(const std::vector<T>& specs) {
  std::vector<std::string> inputs;
  for (const T& spec : specs) {
    inputs.push_back(record::write_text(spec));
    inputs.push_back(record::write_yaml(spec));
  }
  const std::vector<std::string> verdicts = run_python(R"(
import io, json, sys, yaml
from ruamel.yaml import YAML

def same(a, b):
    if type(a) is not type(b):
        return False
    if isinstance(a, dict):
        return list(a) == list(b) and all(same(a[k], b[k]) for k in a)
    if isinstance(a, list):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    return a == b

lines = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
for text, document in zip(lines[0::2], lines[1::2]):
    expected = json.loads(text)
    by_pyyaml = yaml.safe_load(document)
    by_ruamel = YAML(typ="safe", pure=True).load(io.StringIO(document))
    print("same" if same(expected, by_pyyaml) and same(expected, by_ruamel) else "differ: " + document)
)",
                                                       inputs);
  std::vector<std::string> expected(specs.size(), "same");
  std::vector<std::string> found(verdicts.begin(), verdicts.end());
  while (!found.empty() && found.back().empty()) found.pop_back();
  EXPECT_EQ(found, expected);
}

}  // namespace velk::testing

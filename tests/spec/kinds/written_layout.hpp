#pragma once

// The written layout of a spec record, checked in every JSON form: the
// compact text against a literal written by hand, the JSON value in the
// same member order, every form read back as the same record, and the
// indented text as Python's json module indents the compact one.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/json/json.hpp"
#include "base/record/record.hpp"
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

}  // namespace velk::testing

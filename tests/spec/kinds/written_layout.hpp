#pragma once

// The written layout of a spec record: the compact text against a literal
// written by hand, the JSON value in the same member order, and every form
// (JSON value, compact and indented text, YAML) read back as the same
// record by the record's own reader. Whole cards go through the card forms
// check (support/card_forms.hpp).

#include <gtest/gtest.h>

#include <string_view>

#include "base/record/record.hpp"
#include "base/record/yaml_source.hpp"
#include "base/value/json.hpp"
#include "base/yaml/document_stream.hpp"
#include "support/single_document.hpp"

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
  EXPECT_EQ(record::read_from_yaml<T>(velk::testing::read_single_document(record::write_yaml(spec)),
                                      record::YamlScalars::TypedFirst),
            spec);
}

}  // namespace velk::testing

// The array forms of the spec members: which members the array may leave off
// at its end, and the lengths it is refused at.

#include <gtest/gtest.h>

#include "spec/kinds/experiment_spec.hpp"
#include "spec/model_data/data_spec.hpp"
#include "spec/model_data/model_spec.hpp"
#include "support/read_outcome.hpp"

namespace velk::spec {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::Input;
using velk::testing::kRead;
using velk::testing::Place;
using velk::testing::ReadCase;
using velk::testing::Reading;
using velk::testing::surplus;

const Reading kMemberArrays{.place = Place::Dropped};

// A positional form with `count` elements where the record has `fields`
// members, refused for its surplus through every front end.
ReadCase member_arrays_surplus(std::string text, std::size_t count, std::size_t fields) {
  return ReadCase{std::move(text), "", surplus(Input::Parsed, count, fields), surplus(Input::Buffered, count, fields),
                  surplus(Input::Text, count, fields)};
}

TEST(SpecMemberArrays, DataStatsMayLeaveOffNothingButReadsItsCountsAsNull) {
  expect_outcomes<DataStats>(
      {
          {"[]", "invalid length 2, expected struct DataStats with 4 elements"},
          {"[1]", "invalid length 2, expected struct DataStats with 4 elements"},
          {"[1, 2]", "invalid length 2, expected struct DataStats with 4 elements"},
          {"[1, 2, 3]", "invalid length 3, expected struct DataStats with 4 elements"},
          {R"([1, 2, 3, "x"])", kRead},
          {R"([null, null, 3, "x"])", kRead},
          {R"([10, "x"])", "invalid type: string \"x\", expected u32"},
          member_arrays_surplus(R"([1, 2, 3, "x", 5])", 5, 4),
      },
      kMemberArrays);
  EXPECT_EQ(velk::testing::read_as<DataStats>(Input::Parsed, R"([null, 4, 3, "x"])"),
            (DataStats{std::nullopt, 4u, 3u, "x"}));
}

TEST(SpecMemberArrays, SchemaAndSqlLogicMayLeaveOffTheirLastMember) {
  expect_outcomes<DataSchema>(
      {
          {"[]", kRead},
          {"[[]]", kRead},
          {R"([[["a", "int8"]]])", kRead},
          member_arrays_surplus("[[], []]", 2, 1),
      },
      kMemberArrays);
  expect_outcomes<SqlLogic>(
      {
          {"[]", "invalid length 0, expected struct SqlLogic with 2 elements"},
          {R"([{"main": "SELECT 1"}])", kRead},
          {R"([{}, null])", kRead},
          {R"([{}, "Main"])", "identifier must match [a-z][a-z0-9_-]{2,63}"},
          member_arrays_surplus(R"([{}, "q", 1])", 3, 2),
      },
      kMemberArrays);
}

TEST(SpecMemberArrays, RecordsWhoseMembersAreAllRequired) {
  expect_outcomes<DataSplit>(
      {
          {"[]", "invalid length 0, expected struct DataSplit with 2 elements"},
          {R"(["a"])", "invalid length 1, expected struct DataSplit with 2 elements"},
          {R"(["a", ["Indices", []]])", kRead},
          member_arrays_surplus(R"(["a", ["Indices", []], 1])", 3, 2),
      },
      kMemberArrays);
  expect_outcomes<ModelSignature>(
      {
          {"[]", "invalid length 0, expected struct ModelSignature with 2 elements"},
          {"[[]]", "invalid length 1, expected struct ModelSignature with 2 elements"},
          {"[[], []]", kRead},
          member_arrays_surplus("[[], [], []]", 3, 2),
      },
      kMemberArrays);
  expect_outcomes<SampleInput>(
      {
          {"[]", "invalid length 0, expected struct SampleInput with 1 element"},
          {R"(["None"])", kRead},
          member_arrays_surplus(R"(["None", 1])", 2, 1),
      },
      kMemberArrays);
}

TEST(SpecMemberArrays, ExperimentRecordsEndAfterTheirRequiredMembers) {
  expect_outcomes<MetricEntry>(
      {
          {"[]", "invalid length 0, expected struct MetricEntry with 6 elements"},
          {R"(["acc"])", "invalid length 1, expected struct MetricEntry with 6 elements"},
          {R"(["acc", 1])", kRead},
          {R"(["acc", 1, 2, null, null])", kRead},
          {R"(["acc", 1, null, null, null, true])", kRead},
          member_arrays_surplus(R"(["acc", 1, null, null, null, true, 7])", 7, 6),
      },
      kMemberArrays);
  expect_outcomes<RunRef>(
      {
          {"[]", "invalid length 0, expected struct RunRef with 4 elements"},
          {R"(["r1"])", "invalid length 1, expected struct RunRef with 4 elements"},
          {R"(["r1", {"type": "training"}])", kRead},
          {R"(["r1", {"type": "training"}, null, {}])", kRead},
          member_arrays_surplus(R"(["r1", {"type": "training"}, null, {}, 1])", 5, 4),
      },
      kMemberArrays);
}

TEST(SpecMemberArrays, AdjacentlyTaggedValuesTakeExactlyTagAndContent) {
  expect_outcomes<DataInterface>(
      {
          {"[]", "invalid length 0, expected adjacently tagged enum DataInterface"},
          {R"(["Parquet"])", "invalid length 1, expected adjacently tagged enum DataInterface"},
          {R"(["Parquet", {}])", kRead},
      },
      kMemberArrays);
  expect_outcomes<ModelInterface>(
      {
          {"[]", "invalid length 0, expected adjacently tagged enum ModelInterface"},
          {R"(["Sklearn"])", "invalid length 1, expected adjacently tagged enum ModelInterface"},
          {R"(["Sklearn", ["1.4"]])", kRead},
      },
      kMemberArrays);
  expect_outcomes<ParameterValue>(
      {
          {"[]", "invalid length 0, expected adjacently tagged enum ParameterValue"},
          {R"(["int"])", "invalid length 1, expected adjacently tagged enum ParameterValue"},
          {R"(["int", 3])", kRead},
      },
      kMemberArrays);
}

}  // namespace
}  // namespace velk::spec

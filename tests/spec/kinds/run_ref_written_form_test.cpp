#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json/json_writer.hpp"
#include "spec/kinds/run_kind.hpp"
#include "support/read_outcome.hpp"

namespace velk::spec {
namespace {

using velk::testing::Input;
using velk::testing::kInputs;
using velk::testing::name_of;
using velk::testing::read_as;

// Forms typed by hand: "uid", "kind" as {"type"} or {"type", "value"},
// "space" when set, "labels" when not empty, in ascending byte order.
TEST(RunRefWrittenForm, MembersKindsAndLabels) {
  struct RunRefCase {
    RunRef run;
    std::string written;
  };
  const std::vector<RunRefCase> cases = {
      {{"r1", run_kind::Training{}, std::nullopt, {}}, R"({"uid":"r1","kind":{"type":"training"}})"},
      {{"r1", run_kind::Inference{}, std::nullopt, {}}, R"({"uid":"r1","kind":{"type":"inference"}})"},
      {{"r1", run_kind::OfflineEval{}, std::nullopt, {}}, R"({"uid":"r1","kind":{"type":"offline_eval"}})"},
      {{"r1", run_kind::DriftCheck{}, std::nullopt, {}}, R"({"uid":"r1","kind":{"type":"drift_check"}})"},
      {{"r1", run_kind::Import{}, std::nullopt, {}}, R"({"uid":"r1","kind":{"type":"import"}})"},
      {{"r1", run_kind::Workflow{}, std::nullopt, {}}, R"({"uid":"r1","kind":{"type":"workflow"}})"},
      {{"r1", run_kind::Remediation{}, std::nullopt, {}}, R"({"uid":"r1","kind":{"type":"remediation"}})"},
      {{"r1", run_kind::External{""}, std::nullopt, {}}, R"({"uid":"r1","kind":{"type":"external","value":""}})"},
      {{"", run_kind::External{"mlflow"}, SpaceName::parse("team-a"), {{"b", "2"}, {"a", "1"}, {"B", "0"}}},
       R"({"uid":"","kind":{"type":"external","value":"mlflow"},"space":"team-a","labels":{"B":"0","a":"1","b":"2"}})"},
      {{"r2", run_kind::Training{}, std::nullopt, {{"team", ""}}},
       R"({"uid":"r2","kind":{"type":"training"},"labels":{"team":""}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(write_run_ref_json(c.run), c.written);
    EXPECT_EQ(json::compact_json_text(run_ref_to_json_value(c.run)), c.written);
    for (const Input input : kInputs) EXPECT_EQ(read_as<RunRef>(input, c.written), c.run) << name_of(input);
  }
}

TEST(RunRefWrittenForm, IndentedLayout) {
  const RunRef run{"r1", run_kind::External{"x"}, SpaceName::parse("team-a"), {{"k", "v"}}};
  EXPECT_EQ(record::write_indented_text(run), R"({
  "uid": "r1",
  "kind": {
    "type": "external",
    "value": "x"
  },
  "space": "team-a",
  "labels": {
    "k": "v"
  }
})");
}

}  // namespace
}  // namespace velk::spec

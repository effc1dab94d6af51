#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/record/record.hpp"
#include "spec/kinds/verification_binding.hpp"
#include "spec/verifier/reading.hpp"
#include "support/read_outcome.hpp"

namespace velk::spec {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::ReadCase;

// A `verified_by` list as a verifier's inline judge holds it.
std::vector<VerificationBinding> read_verified_by(const Json& value) {
  return record::read_from_value<std::vector<VerificationBinding>>(value, kSpecValueFlavour);
}

constexpr const char* kBindingVerifier = R"({"kind": "Verifier", "name": "quality", "version": "1.0.0"})";

std::string binding(std::string members) { return std::string("[{\"verifier\": ") + kBindingVerifier + members + "}]"; }

TEST(VerificationBindingTest, ReadingTable) {
  const std::string fields = "one of `verifier`, `runs_on`, `on_failure`";
  const std::string untagged_inline = "data did not match any variant of untagged enum InlineableRef";
  const std::vector<ReadCase> cases = {
      {binding(""), "read"},
      {binding(R"(, "runs_on": null, "on_failure": [])"), "read"},
      {binding(R"(, "on_failure": null)"), "invalid type: unit value, expected a sequence"},
      {binding(R"(, "trigger": 1)"), "unknown field `trigger`, expected " + fields},
      {R"([{"verifiers": 1}])", "unknown field `verifiers`, expected " + fields},
      {R"([{"runs_on": "triggers/nightly.yaml"}])", "missing field `verifier`"},
      {R"([{"runs_on": 5}])", untagged_inline},
      {std::string("[[") + kBindingVerifier + "]]", "read"},
      {R"([[]])", "invalid length 0, expected struct VerificationBinding with 3 elements"},
      {std::string("[[") + kBindingVerifier + ", null, [], 1]]", "invalid length 4, expected fewer elements in array"},
      {R"([{"verifier": 7}])", "data did not match any variant of untagged enum Ref"},
      {R"([5])", "invalid type: integer `5`, expected struct VerificationBinding"},
      {R"({})", "invalid type: map, expected a sequence"},
      {binding(R"(, "runs_on": {"kind": "schedule", "cron": "0 * * * *", "tz": "UTC"})"), "read"},
      {binding(R"(, "runs_on": {"kind": "sometimes"})"), untagged_inline},
      {binding(R"(, "on_failure": [{"kind": "Operator", "name": "pager", "version": "1.0.0"}, "ops/page.yaml"])"),
       "read"},
  };
  expect_outcomes(read_verified_by, cases);
}

TEST(VerificationBindingTest, ReferenceForms) {
  const auto bindings = read_verified_by(Json::parse(R"([
      {"verifier": "verifiers/quality.yaml"},
      {"verifier": "space/Verifier/quality@1.0.0"},
      {"verifier": {"sibling": {"kind": "Verifier", "name": "quality", "version": "1.0.0"}}},
      {"verifier": {"kind": "Verifier", "name": "quality", "version": "1.0.0", "note": "x"}}])"));
  ASSERT_EQ(bindings.size(), 4u);
  EXPECT_EQ(std::get<PathRef>(bindings[0].verifier.form).path, "verifiers/quality.yaml");
  EXPECT_EQ(std::get<PathRef>(bindings[1].verifier.form).path, "space/Verifier/quality@1.0.0");
  EXPECT_TRUE(std::holds_alternative<SiblingRef>(bindings[2].verifier.form));
  EXPECT_TRUE(std::holds_alternative<CardRef>(bindings[3].verifier.form));
  EXPECT_EQ(named_card(bindings[3].verifier)->kind, CardKind::Verifier);
}

TEST(VerificationBindingTest, WrittenForm) {
  const auto bindings = read_verified_by(
      Json::parse(std::string(R"([{"on_failure": [], "verifier": )") + kBindingVerifier + R"(, "runs_on": null}])"));
  EXPECT_EQ(record::write_text(bindings[0]), R"({"verifier":{"kind":"Verifier","name":"quality","version":"1.0.0"}})");
}

}  // namespace
}  // namespace velk::spec

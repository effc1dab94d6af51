#include <gtest/gtest.h>

#include "base/record/record.hpp"
#include "spec/verifier/verification_result.hpp"

namespace velk::spec {
namespace {

// The JSON-value forms handed to Python: written members, their order and
// the values that stand for absent ones.
TEST(VerificationResultValues, DetailsAreWrittenInTheirPythonForms) {
  const auto drift = record::read_from_text<VerificationExecutionDetail>(
      R"({"drift":{"verdict":"Drift","method":"Spc","features":{"b":{"feature":"b","score":3,"verdict":"Drift",)"
      R"("threshold":0.25},"a":{"verdict":"NoDrift","feature":"a","evidence":{"z":1,"a":[2]}}}}})");
  EXPECT_EQ(record::write_value(drift).dump(),
            R"({"drift":{"method":"Spc","features":{"a":{"feature":"a","score":null,"threshold":null,)"
            R"("verdict":"NoDrift","evidence":{"z":1,"a":[2]}},"b":{"feature":"b","score":3.0,"threshold":0.25,)"
            R"("verdict":"Drift"}},"verdict":"Drift"}})");

  const auto eval = record::read_from_text<VerificationExecutionDetail>(
      R"({"eval":{"skipped":[{"task_id":"s","reason":"dependency_skipped"},)"
      R"({"task_id":"c","reason":{"condition_false":null},"upstream_task_id":"_u"}],)"
      R"("results":[["t1",false,null,null,{"kind":"in_range","min":0,"max":1,"inclusive":true},null,2,)"
      R"("2025-01-02T05:04:05.25+02:00",7]]}})");
  EXPECT_EQ(record::write_value(eval).dump(),
            R"({"eval":{"results":[{"task_id":"t1","passed":false,"expected":null,)"
            R"("operator":{"kind":"in_range","min":0.0,"max":1.0,"inclusive":true},"stage":2,)"
            R"("started_at":"2025-01-02T03:04:05.250Z","duration_ms":7}],)"
            R"("skipped":[{"task_id":"s","reason":"dependency_skipped"},)"
            R"({"task_id":"c","reason":"condition_false","upstream_task_id":"_u"}]}})");

  EXPECT_EQ(record::write_value(record::read_from_text<VerifierCounts>(
                                    R"({"pass_rate_percent":80,"implementation":"eval","passed_tasks":8,)"
                                    R"("failed_tasks":2,"total_tasks":10})"))
                .dump(),
            R"({"implementation":"eval","passed_tasks":8,"failed_tasks":2,"total_tasks":10,"pass_rate_percent":80})");
}

TEST(VerificationResultValues, FeatureNamesTakeTheShortIdentifierRule) {
  const auto read = [](const std::string& name) {
    try {
      record::read_from_text<FeatureDriftMap, FeatureDriftMapCodec>("{\"" + name + "\":{\"feature\":\"" + name +
                                                                    "\",\"verdict\":\"Drift\"}}");
      return std::string("read");
    } catch (const std::exception& error) {
      return std::string(error.what());
    }
  };
  EXPECT_EQ(read("x"), "read");
  EXPECT_EQ(read(std::string(64, 'x')), "read");
  for (const std::string& refused : {std::string(65, 'x'), std::string("9x"), std::string("Ab")}) {
    EXPECT_EQ(read(refused).rfind("identifier must match [a-z][a-z0-9_-]{2,63}", 0), 0U) << refused;
  }
}

}  // namespace
}  // namespace velk::spec

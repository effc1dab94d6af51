#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/failure/read_error.hpp"
#include "spec/agent/run_error.hpp"

namespace velk::spec {
namespace {

std::string run_errors_outcome(std::string_view json_text) {
  try {
    std::string text;
    for (const RunError& error : read_run_error_list(Json::parse(json_text))) {
      text += std::to_string(error.iteration) + "/" + error.code + "/" + error.detail + ";";
    }
    return text;
  } catch (const ReadError& failure) {
    return "refused: " + std::string(failure.what());
  }
}

TEST(RunErrorList, ReadsBothFormsAndRefusesWithTheReadersWords) {
  const struct {
    std::string_view input;
    std::string_view outcome;
  } cases[] = {
      {R"([])", ""},
      {R"([{"detail": "d", "note": [1], "code": "c", "iteration": 4294967295}, [2, "X", "Y"]])",
       "4294967295/c/d;2/X/Y;"},
      {R"(null)", "refused: invalid type: null, expected a sequence"},
      {R"({})", "refused: invalid type: map, expected a sequence"},
      {R"([{"code": "c", "detail": "d"}])", "refused: missing field `iteration`"},
      {R"([{"iteration": 1}])", "refused: missing field `code`"},
      {R"([{"iteration": 1, "Code": "c", "detail": "d"}])", "refused: missing field `code`"},
      {R"([{"detail": 5}])", "refused: invalid type: integer `5`, expected a string"},
      {R"([{"iteration": -1}])", "refused: invalid value: integer `-1`, expected u32"},
      {R"([{"iteration": 4294967296}])", "refused: invalid value: integer `4294967296`, expected u32"},
      {R"([{"iteration": 1.0}])", "refused: invalid type: floating point `1.0`, expected u32"},
      {R"([{"iteration": "3"}])", R"(refused: invalid type: string "3", expected u32)"},
      {R"([[]])", "refused: invalid length 0, expected struct RunError with 3 elements"},
      {R"([[2, "X"]])", "refused: invalid length 2, expected struct RunError with 3 elements"},
      {R"([[2, "X", "Y", 4]])", "refused: invalid length 4, expected fewer elements in array"},
      {R"([["X", "Y", 2]])", R"(refused: invalid type: string "X", expected u32)"},
      {R"([[2, "X", "Y"], 5])", "refused: invalid type: integer `5`, expected struct RunError"},
  };
  for (const auto& c : cases) EXPECT_EQ(run_errors_outcome(c.input), c.outcome) << c.input;
}

}  // namespace
}  // namespace velk::spec

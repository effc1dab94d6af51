#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/json/json_writer.hpp"
#include "drune/google/generation_config.hpp"
#include "support/oracle.hpp"

namespace velk::drune {
namespace {

// Single-precision settings written in both forms, judged by numpy.float32:
// the text reads back as the same float, holds numpy's shortest digits and
// is laid out plainly exactly for decimal exponents -6 to 12; the value form
// holds the float widened exactly.
TEST(FloatLayoutTest, SinglePrecisionSettingsAgreeWithNumpy) {
  std::vector<float> values{0.7f,
                            1.0f,
                            1234.0f,
                            1e13f,
                            1e12f,
                            1e-7f,
                            1e-6f,
                            0.1f,
                            1.5e-7f,
                            -0.5f,
                            -0.0f,
                            0.0f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min(),
                            16777217.0f,
                            3.4028235e38f};
  std::mt19937 random(20261216);
  while (values.size() < 400) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(value)) values.push_back(value);
  }

  std::vector<std::string> inputs;
  for (const float value : values) {
    GoogleGenerationConfig config;
    config.temperature = value;
    const std::string text = record::write_text(config);  // {"temperature":<number>}
    std::string widened;
    json::append_compact_json(widened, record::write_value(config)["temperature"]);
    inputs.push_back(std::to_string(std::bit_cast<std::uint32_t>(value)) + " " + text.substr(15, text.size() - 16) +
                     " " + widened);
  }
  static const std::string script = R"(import json, re, sys
import numpy as np
def digits(text):
    mantissa = re.split("[eE]", text.lstrip("-"))[0].replace(".", "")
    return mantissa.strip("0")
for line in open(sys.argv[1]):
    bits, text, widened = json.loads(line).split(" ")
    f = np.array([int(bits)], dtype=np.uint32).view(np.float32)[0]
    shortest = np.format_float_scientific(f, unique=True)
    exponent = int(shortest.split("e")[1])
    plain = -6 <= exponent <= 12
    checks = [
        np.float32(float(text)) == f and np.signbit(np.float32(float(text))) == np.signbit(f),
        digits(text) == digits(shortest),
        re.split("e", text)[0].endswith(".0") or not re.split("e", text)[0].endswith("0"),
        ("e" not in text and "." in text) if plain else re.fullmatch(r"-?\d(\.\d+)?e[+-][1-9]\d*", text) is not None,
        float(widened) == float(f),
    ]
    print("ok" if all(checks) else "bad %s %s %s %s" % (text, shortest, widened, checks))
)";
  const auto verdicts = velk::testing::run_python(script, inputs);
  ASSERT_EQ(verdicts.size(), inputs.size());
  for (std::size_t i = 0; i < verdicts.size(); ++i) EXPECT_EQ(verdicts[i], "ok") << inputs[i];
}

}  // namespace
}  // namespace velk::drune

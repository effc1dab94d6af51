#include "base/json/float_text.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace velk::json {
namespace {

// One row per value; one column per layout. The 32-bit columns take the
// value rounded to float (json32, ryu32).
struct FloatCase {
  double value;
  std::string json64;
  std::string json32;
  std::string ryu64;
  std::string ryu32;
  std::string found;
  std::string yaml;
  std::string plain;
  std::string message;
  std::string ecmascript;
};

// The layout of the Ryu printer: JSON text whose positive exponent has no
// sign, which is the YAML scalar's layout of a finite value; null otherwise.
std::string f64_ryu_text(double value) { return std::isfinite(value) ? f64_yaml_text(value) : "null"; }
std::string f32_ryu_text(float value) { return std::isfinite(value) ? f32_yaml_text(value) : "null"; }

std::vector<FloatCase> float_cases() {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  return {
      {1.0, "1.0", "1.0", "1.0", "1.0", "1.0", "1.0", "1.0", "1", "1"},
      {0.0, "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0", "0"},
      {-0.0, "-0.0", "-0.0", "-0.0", "-0.0", "-0.0", "-0.0", "-0.0", "-0", "0"},
      {-2.5, "-2.5", "-2.5", "-2.5", "-2.5", "-2.5", "-2.5", "-2.5", "-2.5", "-2.5"},
      {100.0, "100.0", "100.0", "100.0", "100.0", "100.0", "100.0", "100.0", "100", "100"},
      {1234.5, "1234.5", "1234.5", "1234.5", "1234.5", "1234.5", "1234.5", "1234.5", "1234.5", "1234.5"},
      {0.1, "0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1"},
      {0.7, "0.7", "0.7", "0.7", "0.7", "0.7", "0.7", "0.7", "0.7", "0.7"},
      // 0.7 held as a 32-bit float and widened exactly.
      {static_cast<double>(0.7F), "0.699999988079071", "0.7", "0.699999988079071", "0.7", "0.699999988079071",
       "0.699999988079071", "0.699999988079071", "0.699999988079071", "0.699999988079071"},
      {0.001234, "0.001234", "0.001234", "0.001234", "0.001234", "0.001234", "0.001234", "0.001234", "0.001234",
       "0.001234"},
      {1e-5, "0.00001", "0.00001", "0.00001", "0.00001", "0.00001", "0.00001", "0.00001", "0.00001", "0.00001"},
      {1e-6, "1e-6", "0.000001", "1e-6", "0.000001", "1e-6", "1e-6", "0.000001", "0.000001", "0.000001"},
      {1e-7, "1e-7", "1e-7", "1e-7", "1e-7", "1e-7", "1e-7", "0.0000001", "0.0000001", "1e-7"},
      {1.5e-7, "1.5e-7", "1.5e-7", "1.5e-7", "1.5e-7", "1.5e-7", "1.5e-7", "0.00000015", "0.00000015", "1.5e-7"},
      {1e12, "1000000000000.0", "1000000000000.0", "1000000000000.0", "1000000000000.0", "1000000000000.0",
       "1000000000000.0", "1000000000000.0", "1000000000000", "1000000000000"},
      {1e13, "10000000000000.0", "1e+13", "10000000000000.0", "1e13", "10000000000000.0", "10000000000000.0",
       "10000000000000.0", "10000000000000", "10000000000000"},
      {1e15, "1000000000000000.0", "1e+15", "1000000000000000.0", "1e15", "1000000000000000.0", "1000000000000000.0",
       "1000000000000000.0", "1000000000000000", "1000000000000000"},
      {1e16, "1e+16", "1e+16", "1e16", "1e16", "1e16", "1e16", "10000000000000000.0", "10000000000000000",
       "10000000000000000"},
      {1.5e16, "1.5e+16", "1.5e+16", "1.5e16", "1.5e16", "1.5e16", "1.5e16", "15000000000000000.0", "15000000000000000",
       "15000000000000000"},
      {1e21, "1e+21", "1e+21", "1e21", "1e21", "1e21", "1e21", "1000000000000000000000.0", "1000000000000000000000",
       "1e+21"},
      {1e20, "1e+20", "1e+20", "1e20", "1e20", "1e20", "1e20", "100000000000000000000.0", "100000000000000000000",
       "100000000000000000000"},
      {123456789.125, "123456789.125", "123456790.0", "123456789.125", "123456790.0", "123456789.125", "123456789.125",
       "123456789.125", "123456789.125", "123456789.125"},
      {1.2345678901234568e20, "1.2345678901234568e+20", "1.2345679e+20", "1.2345678901234568e20", "1.2345679e20",
       "1.2345678901234568e20", "1.2345678901234568e20", "123456789012345680000.0", "123456789012345680000",
       "123456789012345680000"},
      {1e100, "1e+100", "null", "1e100", "null", "1e100", "1e100", "1" + std::string(100, '0') + ".0",
       "1" + std::string(100, '0'), "1e+100"},
      {DBL_MAX, "1.7976931348623157e+308", "null", "1.7976931348623157e308", "null", "1.7976931348623157e308",
       "1.7976931348623157e308", "17976931348623157" + std::string(292, '0') + ".0",
       "17976931348623157" + std::string(292, '0'), "1.7976931348623157e+308"},
      {5e-324, "5e-324", "0.0", "5e-324", "0.0", "5e-324", "5e-324", "0." + std::string(323, '0') + "5",
       "0." + std::string(323, '0') + "5", "5e-324"},
      {-1e-300, "-1e-300", "-0.0", "-1e-300", "-0.0", "-1e-300", "-1e-300", "-0." + std::string(299, '0') + "1",
       "-0." + std::string(299, '0') + "1", "-1e-300"},
      {kNan, "null", "null", "null", "null", "NaN", ".nan", "NaN", "NaN", "null"},
      {kInf, "null", "null", "null", "null", "inf", ".inf", "inf", "inf", "null"},
      {-kInf, "null", "null", "null", "null", "-inf", "-.inf", "-inf", "-inf", "null"},
  };
}

TEST(FloatText, EveryLayoutOfEveryValue) {
  for (const FloatCase& c : float_cases()) {
    SCOPED_TRACE(c.json64);
    EXPECT_EQ(f64_json_text(c.value), c.json64);
    EXPECT_EQ(f32_json_text(static_cast<float>(c.value)), c.json32);
    EXPECT_EQ(f64_ryu_text(c.value), c.ryu64);
    EXPECT_EQ(f32_ryu_text(static_cast<float>(c.value)), c.ryu32);
    EXPECT_EQ(f64_found_text(c.value), c.found);
    EXPECT_EQ(f64_yaml_text(c.value), c.yaml);
    EXPECT_EQ(f64_plain_text(c.value), c.plain);
    EXPECT_EQ(f64_message_text(c.value), c.message);
    EXPECT_EQ(f64_ecmascript_text(c.value), c.ecmascript);
    // The appending forms write the same text after what the buffer holds.
    std::string out = "[";
    append_f64_json_text(out, c.value);
    append_f32_json_text(out, static_cast<float>(c.value));
    EXPECT_EQ(out, "[" + c.json64 + c.json32);
  }
}

TEST(FloatText, JsonTextReadsBackAsTheSameValue) {
  // Values whose shortest digits are long, around every layout boundary.
  for (const double value : {0.1 + 0.2, 1.0 / 3.0, 2.0 / 3.0 * 1e15, 9007199254740993.0, 4.35e-6, 9.999999999999999e15,
                             1e-5 * 0.9999999999999999, 2.2250738585072014e-308}) {
    const std::string text = f64_json_text(value);
    EXPECT_EQ(std::stod(text), value) << text;
  }
  for (const float value : {0.1F + 0.2F, 1.0F / 3.0F, 16777217.0F, 9.999999e12F, 1.17549435e-38F}) {
    const std::string text = f32_json_text(value);
    EXPECT_EQ(std::stof(text), value) << text;
  }
}

}  // namespace
}  // namespace velk::json

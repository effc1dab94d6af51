// Numbers are read and written the same whatever the locale of the process:
// checked on a thread whose numeric locale writes the decimal point as ",".

#include <gtest/gtest.h>

#include <locale.h>
#include <unistd.h>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/json/float_text.hpp"
#include "base/json/json_reader.hpp"
#include "base/yaml/scalar.hpp"
#include "spec/filter/filter_parse.hpp"
#include "spec/filter/filter_render.hpp"

namespace velk::spec {
namespace {

// A numeric locale whose decimal point is ",": an installed one, else one
// built from the system's locale sources into a private directory.
class CommaLocale {
 public:
  CommaLocale() {
    locale_ = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", nullptr);
    if (locale_ != nullptr) return;
    directory_ = std::filesystem::temp_directory_path() / ("velk-locale-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory_);
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + (directory_ / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return;
    ::setenv("LOCPATH", directory_.c_str(), 1);
    locale_ = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", nullptr);
    ::unsetenv("LOCPATH");
  }
  ~CommaLocale() {
    if (locale_ != nullptr) freelocale(locale_);
    if (!directory_.empty()) std::filesystem::remove_all(directory_);
  }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  locale_t get() const { return locale_; }

 private:
  locale_t locale_ = nullptr;
  std::filesystem::path directory_;
};

double float_operand(const FilterQuery& query) {
  return std::get<double>(std::get<FilterValue>(query.predicate->operand));
}

TEST(NumbersIgnoreTheLocale, UnderADecimalComma) {
  const CommaLocale comma;
  if (comma.get() == nullptr) {
    GTEST_SKIP() << "no de_DE locale is installed and localedef could not build one (Debian package `locales`)";
  }
  const locale_t before = uselocale(comma.get());
  // The locale is in force: the C library now reads "1,5" as one and a half.
  const double comma_read = std::strtod("1,5", nullptr);
  const FilterQuery query = parse_filter_query("x = 1.5");
  const std::string rendered = render_filter_query(parse_filter_query("x = 2.25 and y in [0.5]"));
  const Json json_value = json::parse_json_text("[1.5, 1e-7]");
  const yaml::ScalarValue yaml_value = yaml::resolve_plain_scalar("1.5");
  const std::string texts = json::f64_json_text(0.25) + " " + json::f64_plain_text(1e21) + " " +
                            json::f64_yaml_text(1.5e-7) + " " + json::f64_message_text(0.5);
  uselocale(before);

  EXPECT_EQ(comma_read, 1.5);
  EXPECT_EQ(float_operand(query), 1.5);
  EXPECT_EQ(rendered, "x = 2.25 and y in [0.5]");
  EXPECT_EQ(json_value, Json::parse("[1.5, 1e-7]"));
  EXPECT_EQ(yaml_value.kind, yaml::ScalarValue::Kind::kFloat);
  EXPECT_EQ(yaml_value.float_value, 1.5);
  EXPECT_EQ(texts, "0.25 1000000000000000000000.0 1.5e-7 0.5");
}

}  // namespace
}  // namespace velk::spec

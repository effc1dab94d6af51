#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spec/error/velk_error.hpp"
#include "spec/verifier/json_path_rule.hpp"

namespace velk::spec {
namespace {

std::string check(std::string path) {
  try {
    const std::string kept = validate_json_path(path);
    EXPECT_EQ(kept, path);
    return "ok";
  } catch (const VelkError& error) {
    EXPECT_EQ(error.kind(), VelkErrorKind::Validation);
    return error.message();
  }
}

TEST(JsonPathRuleTest, Table) {
  const std::string prefix = "json_path must start with `$`";
  const std::string unbalanced = "json_path has unbalanced brackets or quotes";
  const std::string early_close = "json_path has unbalanced `]`";
  const std::string control = "json_path contains control characters";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"$", "ok"},
      {"$$", "ok"},
      {"$..a", "ok"},
      {"$.caf\xc3\xa9", "ok"},
      {"$.a[0]", "ok"},
      {"", prefix},
      {" $", prefix},
      {std::string(2000, 'a'), prefix},
      {"$" + std::string(1023, 'a'), "ok"},
      {"$" + std::string(1024, 'a'), "json_path length must be <= 1024, got 1025"},
      {"$.a\tb", control},
      {"$['a\tb']", control},
      {"$.a\xc2\x85", control},
      {"$.a\x7f", control},
      {"$[0", unbalanced},
      {"$['a", unbalanced},
      {"$[\"a", unbalanced},
      {"$]", early_close},
      {"$][", early_close},
      {"$[']']", "ok"},
      {"$['a\\'b']", "ok"},
      {"$['a\"b']", "ok"},
      {"$[\"a'b\"]", "ok"},
      {"$.a\\[", unbalanced},
      {"$['a\\\\']", "ok"},
      {"$.a\\", "ok"},
  };
  for (const auto& [path, outcome] : cases) EXPECT_EQ(check(path), outcome) << path;
}

}  // namespace
}  // namespace velk::spec

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "spec/identity/semver.hpp"
#include "support/oracle.hpp"

namespace velk::spec {
namespace {

// Python's semver package implements the Semantic Versioning 2.0.0 grammar
// on its own: it must accept exactly the versions we accept.
constexpr const char* kSemverOracle = R"(
import json, sys
try:
    import semver
except ImportError:
    print("missing"); sys.exit(0)
texts = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
for t in texts:
    print("1" if semver.Version.is_valid(t) else "0")
)";

std::vector<std::string> version_like_texts() {
  static const std::string kPieces[] = {"0",  "1", "7", "01",    "10", "00", "99", ".", ".", ".",    "-", "+",  "a",
                                        "rc", "Z", "x", "alpha", "0a", "-",  "_",  " ", "v", "beta", "2", "11", "*"};
  std::mt19937 random(121);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<int> extra(0, 6);
  std::vector<std::string> texts;
  for (int i = 0; i < 4000; ++i) {
    // Most texts start as a valid triple, so that the pre-release and build
    // grammar gets exercised.
    std::string text =
        i % 4 == 0 ? "" : std::to_string(i % 3) + "." + std::to_string(i % 11) + "." + std::to_string(i % 2);
    for (int n = extra(random); n > 0; --n) text += kPieces[piece(random)];
    texts.push_back(text);
  }
  for (const char* fixed : {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
                            "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0", "1.0.0-0.3.7", "1.0.0-x.7.z.92", "1.0.0-x-y-z.--",
                            "1.0.0+20130313144700", "1.0.0-beta+exp.sha.5114f85", "1.0.0+21AF26D3----117B344092BD"}) {
    texts.emplace_back(fixed);
  }
  return texts;
}

bool we_accept(const std::string& text) {
  try {
    parse_semver(text);
    return true;
  } catch (const SemverError&) {
    return false;
  }
}

TEST(SemverParser, AgreesWithPythonSemverOnGrammar) {
  const std::vector<std::string> texts = version_like_texts();
  const std::vector<std::string> lines = velk::testing::run_python(kSemverOracle, texts);
  if (lines.size() == 1 && lines[0] == "missing") GTEST_SKIP() << "the Python package semver is not installed";
  ASSERT_EQ(lines.size(), texts.size());

  std::set<std::string> valid;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(we_accept(texts[i]), lines[i] == "1") << '"' << texts[i] << '"';
    if (lines[i] == "1") valid.insert(texts[i]);
  }
  EXPECT_GT(valid.size(), 300u);
}

}  // namespace
}  // namespace velk::spec

#include <gtest/gtest.h>

#include <string>

#include "spec/identity/semver.hpp"

namespace velk::spec {
namespace {

std::string version_fault(const std::string& text) {
  try {
    parse_semver(text);
  } catch (const SemverError& error) {
    return error.message();
  }
  return "<accepted>";
}

std::string range_fault(const std::string& text) {
  try {
    parse_semver_req(text);
  } catch (const SemverError& error) {
    return error.message();
  }
  return "<accepted>";
}

TEST(SemverParser, ReadsVersionParts) {
  const SemVersion v = parse_semver("1.22.333-rc.1.x-y+build.05.z");
  EXPECT_EQ(v.major, 1u);
  EXPECT_EQ(v.minor, 22u);
  EXPECT_EQ(v.patch, 333u);
  EXPECT_EQ(v.pre, "rc.1.x-y");
  EXPECT_EQ(v.build, "build.05.z");
  EXPECT_EQ(parse_semver("18446744073709551615.0.0").major, UINT64_MAX);
  EXPECT_EQ(parse_semver("0.0.0+001").build, "001");
  EXPECT_EQ(parse_semver("1.0.0-0a.00a").pre, "0a.00a");
}

TEST(SemverParser, ReportsTheFirstFaultOfAVersion) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "empty string, expected a semver version"},
      {"1", "unexpected end of input while parsing major version number"},
      {"1.", "unexpected end of input while parsing minor version number"},
      {"1.2", "unexpected end of input while parsing minor version number"},
      {"1.2.", "unexpected end of input while parsing patch version number"},
      {"v1.2.3", "unexpected character 'v' while parsing major version number"},
      {" 1.2.3", "unexpected character ' ' while parsing major version number"},
      {"1.2.3 ", "unexpected character ' ' after patch version number"},
      {"1.2.3.4", "unexpected character '.' after patch version number"},
      {"1.2.x", "unexpected character 'x' while parsing patch version number"},
      {"1,2.3", "unexpected character ',' after major version number"},
      {"01.2.3", "invalid leading zero in major version number"},
      {"1.02.3", "invalid leading zero in minor version number"},
      {"1.2.00", "invalid leading zero in patch version number"},
      {"1.2.3-01", "invalid leading zero in pre-release identifier"},
      {"1.2.3-", "empty identifier segment in pre-release identifier"},
      {"1.2.3-a..b", "empty identifier segment in pre-release identifier"},
      {"1.2.3-a.", "empty identifier segment in pre-release identifier"},
      {"1.2.3+", "empty identifier segment in build metadata"},
      {"1.2.3+a.", "empty identifier segment in build metadata"},
      {"1.2.3-a_b", "unexpected character '_' after pre-release identifier"},
      {"1.2.3+b!", "unexpected character '!' after build metadata"},
      {"1.2.3-a+b+c", "unexpected character '+' after build metadata"},
      {"1.2.3\xc3\xa9", "unexpected character '\xc3\xa9' after patch version number"},
      {"1.2.3\t", "unexpected character '\\t' after patch version number"},
      {"1.2.3'", "unexpected character '\\'' after patch version number"},
      {"18446744073709551616.0.0", "value of major version number exceeds u64::MAX"},
      {"1.99999999999999999999.0", "value of minor version number exceeds u64::MAX"},
  };
  for (const auto& [text, fault] : cases) {
    EXPECT_EQ(version_fault(text), fault) << text;
  }
  EXPECT_EQ(version_fault(std::string("1.2.3\0", 6)), "unexpected character '\\0' after patch version number");
}

TEST(SemverParser, ReadsRanges) {
  const VersionReq req = parse_semver_req(">=1.2, <2.0.0-rc.1,~1,1.x, =3.4.5+b");
  ASSERT_EQ(req.comparators.size(), 5u);
  EXPECT_EQ(req.comparators[0].op, VersionOp::GreaterEq);
  EXPECT_EQ(req.comparators[0].minor, 2u);
  EXPECT_FALSE(req.comparators[0].patch);
  EXPECT_EQ(req.comparators[1].op, VersionOp::Less);
  EXPECT_EQ(req.comparators[1].pre, "rc.1");
  EXPECT_EQ(req.comparators[2].op, VersionOp::Tilde);
  EXPECT_EQ(req.comparators[3].op, VersionOp::Wildcard);
  EXPECT_FALSE(req.comparators[3].minor);
  EXPECT_EQ(req.comparators[4].op, VersionOp::Exact);
  EXPECT_EQ(parse_semver_req("1.2").comparators.at(0).op, VersionOp::Caret);
  EXPECT_TRUE(parse_semver_req("*").comparators.empty());
  EXPECT_TRUE(parse_semver_req("  x ").comparators.empty());
  EXPECT_EQ(parse_semver_req(">= 1.2.3 ").comparators.size(), 1u);
}

TEST(SemverParser, ReportsTheFirstFaultOfARange) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "unexpected end of input while parsing major version number"},
      {"*, 1", "wildcard req (*) must be the only comparator in the version req"},
      {"X ,1", "wildcard req (X) must be the only comparator in the version req"},
      {"1, x", "wildcard req (x) must be the only comparator in the version req"},
      {"1, *, 2", "wildcard req (*) must be the only comparator in the version req"},
      {"*.1", "unexpected character after wildcard in version req"},
      {"1.*.2", "unexpected character after wildcard in version req"},
      {">=1.2 <2", "expected comma after minor version number, found '<'"},
      {"1.2.3 4", "expected comma after patch version number, found '4'"},
      {"1.2.x-rc", "expected comma after patch version number, found '-'"},
      {"1,", "unexpected end of input while parsing major version number"},
      {">=*", "unexpected character '*' while parsing major version number"},
      {"v1", "unexpected character 'v' while parsing major version number"},
      {"01.2", "invalid leading zero in major version number"},
      {"1.2.3-", "empty identifier segment in pre-release identifier"},
      {"^1.2.3+", "empty identifier segment in build metadata"},
      {"1.99999999999999999999", "value of minor version number exceeds u64::MAX"},
  };
  for (const auto& [text, fault] : cases) {
    EXPECT_EQ(range_fault(text), fault) << text;
  }
}

TEST(SemverParser, LimitsTheNumberOfComparators) {
  auto range_of = [](std::size_t count) {
    std::string text = "1";
    for (std::size_t i = 1; i < count; ++i) text += ", 1";
    return text;
  };
  EXPECT_EQ(parse_semver_req(range_of(kMaxVersionComparators)).comparators.size(), kMaxVersionComparators);
  EXPECT_EQ(range_fault(range_of(kMaxVersionComparators + 1)), "excessive number of version comparators");
}

}  // namespace
}  // namespace velk::spec

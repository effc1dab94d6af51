#include <gtest/gtest.h>

#include <string>

#include "spec/identity/version_error.hpp"
#include "spec/identity/version_rules.hpp"

namespace velk::spec {
namespace {

template <class F>
std::string version_failure(F&& parse) {
  try {
    parse();
  } catch (const VersionError& error) {
    return error.what();
  }
  return "<accepted>";
}

TEST(VersionText, KeepsTheTextOrNamesTheFault) {
  EXPECT_EQ(parse_version_text("1.2.3-rc.1+build.5"), "1.2.3-rc.1+build.5");
  const std::pair<const char*, const char*> cases[] = {
      {"", "empty version string"},
      {"1.2", "invalid semantic version: unexpected end of input while parsing minor version number"},
      {"01.2.3", "invalid semantic version: invalid leading zero in major version number"},
      {"18446744073709551616.0.0", "invalid semantic version: value of major version number exceeds u64::MAX"},
      {"v1.2.3", "invalid semantic version: unexpected character 'v' while parsing major version number"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(version_failure([&, &text = text] { parse_version_text(text); }), message) << text;
  }
}

TEST(VersionReqText, KeepsTheTextOrNamesTheFault) {
  for (const char* text : {"*", ">=1.2, <2", "^1.2.3", "~1", "1.x", " =1.2.3 "}) {
    EXPECT_EQ(parse_version_req(text), text);
  }
  EXPECT_EQ(version_failure([] { parse_version_req(""); }), "empty version string");
  EXPECT_EQ(version_failure([] { parse_version_req("*, 1"); }),
            "invalid semantic version range: wildcard req (*) must be the only comparator in the version req");
}

TEST(RegisterVersion, TellsPinsFromBarePartials) {
  const std::pair<const char*, RegisterVersion::Kind> accepted[] = {
      {"1.2.3", RegisterVersion::Kind::Pin},         {"1.2.3-rc.1", RegisterVersion::Kind::Pin},
      {"1.2.3+build.5", RegisterVersion::Kind::Pin}, {"1", RegisterVersion::Kind::Partial},
      {"1.2", RegisterVersion::Kind::Partial},       {"10.20", RegisterVersion::Kind::Partial},
      {"0.0", RegisterVersion::Kind::Partial},
  };
  for (const auto& [text, kind] : accepted) {
    EXPECT_EQ(parse_register_version(text), (RegisterVersion{kind, text})) << text;
  }

  const std::string not_representable =
      "version range is not bound-representable: register-path version must be a triple pin or bare partial";
  const std::pair<const char*, std::string> refused[] = {
      {"", not_representable},
      {"1.", not_representable},
      {".1", not_representable},
      {"1..2", not_representable},
      {"1.2.3.4", not_representable},
      {"v1", not_representable},
      {"^1.2", not_representable},
      {"1.x", not_representable},
      {"1.2.x", not_representable},
      {"1.2.03", not_representable},
      {" 1", not_representable},
      {"01.2", "invalid semantic version range: invalid leading zero in major version number"},
      {"1.02", "invalid semantic version range: invalid leading zero in minor version number"},
      {"99999999999999999999", "invalid semantic version range: value of major version number exceeds u64::MAX"},
  };
  for (const auto& [text, message] : refused) {
    EXPECT_EQ(version_failure([&, &text = text] { parse_register_version(text); }), message) << text;
  }
}

TEST(VersionErrorForms, TextAndDebugForms) {
  const VersionError invalid(VersionError::Kind::Invalid, SemverError("invalid leading zero in major version number"));
  EXPECT_EQ(invalid.debug_form(), "Invalid { source: Error(\"invalid leading zero in major version number\") }");
  EXPECT_EQ(VersionError(VersionError::Kind::EmptyVersion).debug_form(), "EmptyVersion");
  EXPECT_STREQ(VersionError(VersionError::Kind::BoundsOverflow).what(), "version bounds overflow");
  EXPECT_STREQ(VersionError(VersionError::Kind::InvalidPrerelease, SemverError("x")).what(),
               "invalid pre-release identifier: x");
  EXPECT_STREQ(VersionError(VersionError::Kind::InvalidBuild, SemverError("y")).what(), "invalid build metadata: y");
  const VersionError range(VersionError::Kind::InvalidRange, SemverError("unexpected character 'v' after x"));
  EXPECT_STREQ(range.what(), "invalid semantic version range: unexpected character 'v' after x");
  // The fault's text is written without escaping inside the debug form.
  EXPECT_EQ(range.debug_form(), "InvalidRange { source: Error(\"unexpected character 'v' after x\") }");
  EXPECT_EQ(VersionError::not_representable(kRegisterVersionReason).debug_form(),
            "NotRepresentable { reason: \"register-path version must be a triple pin or bare partial\" }");
}

}  // namespace
}  // namespace velk::spec

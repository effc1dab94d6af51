#include "loader/loader_diagnostic.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/oracle.hpp"

namespace velk::loader {
namespace {

TEST(LoaderDiagnostics, BuiltFromTheErrorsCatalogueEntry) {
  const LoaderDiagnostic io = io_diagnostic(2, "/w/card.yml");
  EXPECT_EQ(io.code, "VELK_LOADER_400_IO");
  EXPECT_EQ(io.message, "[VELK_LOADER_400_IO] No such file or directory (os error 2)");
  EXPECT_EQ(io.remediation, "Check file permissions and that all referenced files exist.");
  EXPECT_EQ(io.status, 400);
  EXPECT_FALSE(io.details);
  EXPECT_FALSE(io.location);
  EXPECT_TRUE(io.is_error());
  // Null details are no details; an empty object is some.
  const LoaderDiagnostic empty = diagnostic_from_error(
      spec::VelkError(spec::VelkErrorKind::LoaderInvalidEnvelope, "x", Json::object()), "/w/card.yml");
  EXPECT_EQ(empty.details, Json::object());
}

TEST(LoaderDiagnostics, TheDiagnosticsDocumentOfAFailedLoad) {
  const LoaderDiagnostics diagnostics = {
      diagnostic_from_error(spec::VelkError(spec::VelkErrorKind::LoaderYamlSyntax, "did not find expected key"),
                            "/w/a.yml", DiagnosticLocation{3, 7}),
      diagnostic_from_error(spec::VelkError(spec::VelkErrorKind::LoaderPathAbsoluteAdvisory,
                                            "absolute path breaks portability", Json{{"absolute", true}}),
                            "/w/b.yml", std::nullopt, true),
      io_diagnostic(13, std::string("/w/caf\xE9.yml")),
  };
  const spec::VelkError error = diagnostics_to_error(diagnostics);
  EXPECT_EQ(error.text(), "[VELK_LOADER_400_INVALID_ENVELOPE] load failed with 3 diagnostic(s)");
  EXPECT_EQ(spec::error_code_title(error), "Invalid card envelope");
  const Json expected = Json::parse(R"doc({"diagnostics": [
    {"code": "VELK_LOADER_400_YAML_SYNTAX", "status": 400, "severity": "error", "path": "/w/a.yml",
     "span": {"line": 3, "column": 7},
     "message": "[VELK_LOADER_400_YAML_SYNTAX] did not find expected key",
     "remediation": "Fix the YAML syntax error and retry."},
    {"code": "VELK_LOADER_400_PATH_ABSOLUTE_ADVISORY", "status": 400, "severity": "warning", "path": "/w/b.yml",
     "message": "[VELK_LOADER_400_PATH_ABSOLUTE_ADVISORY] absolute path breaks portability",
     "remediation": "Use relative paths for portability across environments.", "context": {"absolute": true}},
    {"code": "VELK_LOADER_400_IO", "status": 400, "severity": "error", "path": "/w/caf\ufffd.yml",
     "message": "[VELK_LOADER_400_IO] Permission denied (os error 13)",
     "remediation": "Check file permissions and that all referenced files exist."}]})doc");
  EXPECT_EQ(error.details(), expected);
  // The member order is the document's; Python's json reads it back whole.
  const std::vector<std::string> keys = testing::run_python(
      "import json, sys\n"
      "for line in open(sys.argv[1]):\n"
      "    doc = json.loads(json.loads(line))\n"
      "    print('|'.join(','.join(d.keys()) for d in doc['diagnostics']))\n",
      {error.details().dump()});
  EXPECT_EQ(keys.at(0),
            "code,status,severity,path,span,message,remediation|"
            "code,status,severity,path,message,remediation,context|"
            "code,status,severity,path,message,remediation");
  EXPECT_STREQ(LoaderFailure(diagnostics).what(), error.what());
}

}  // namespace
}  // namespace velk::loader

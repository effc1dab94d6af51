// The command line's error value: one catalogue row per variant, the
// message of each variant from its payload, and the Platform variant
// reporting the platform error it wraps.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/error/cli_error.hpp"

namespace velk::cli {
namespace {

spec::VelkError platform_error_of(std::string_view code, std::string message, Json details = Json()) {
  std::optional<spec::VelkError> error = spec::parse_error_code(code, std::move(message), std::move(details));
  if (!error) throw std::invalid_argument("no such code");
  return *error;
}

TEST(CliErrorCatalogue, EachCodedVariantCarriesItsStatusInItsCode) {
  std::set<std::string> codes;
  for (std::size_t i = 0; i < kCliErrorKindCount; ++i) {
    const auto kind = static_cast<CliErrorKind>(i);
    if (kind == CliErrorKind::Platform) continue;
    std::optional<std::string> code;
    const std::vector<std::string> payload_sizes[] = {{}, {"a"}, {"a", "b"}, {"a", "b", "c"}};
    for (const auto& payload : payload_sizes) {
      try {
        const CliError error(kind, payload);
        code = std::string(error.code());
        // VELK_CLI_<status>_<NAME>, and the variant reports that status.
        ASSERT_TRUE(code->starts_with("VELK_CLI_")) << *code;
        EXPECT_EQ(std::to_string(error.status()), code->substr(9, 3)) << *code;
        EXPECT_FALSE(error.title().empty()) << *code;
        EXPECT_FALSE(error.remediation().empty()) << *code;
      } catch (const std::invalid_argument&) {
        // Not this variant's number of payload texts.
      }
    }
    ASSERT_TRUE(code) << "no payload size builds variant " << i;
    EXPECT_TRUE(codes.insert(*code).second) << *code;
  }
  EXPECT_EQ(codes.size(), 29U);
}

TEST(CliErrorCatalogue, AWrongPayloadSizeNamesTheVariant) {
  const std::pair<CliErrorKind, const char*> cases[] = {
      {CliErrorKind::ServerDev, "wrong number of payload texts for ServerDev"},
      {CliErrorKind::McpProxy, "wrong number of payload texts for McpProxy"},
  };
  for (const auto& [kind, text] : cases) {
    try {
      const CliError error(kind, {"a", "b", "c", "d", "e"});
      ADD_FAILURE() << text;
    } catch (const std::invalid_argument& refusal) {
      EXPECT_STREQ(refusal.what(), text);
    }
  }
}

TEST(CliErrorCatalogue, MessagesFromTheirPayloads) {
  struct Case {
    CliErrorKind kind;
    std::vector<std::string> payload;
    std::string message;
  };
  const std::vector<Case> cases = {
      {CliErrorKind::ServerDev,
       {"saved credential", "key belongs to another tenant"},
       "local server saved credential failed: key belongs to another tenant"},
      {CliErrorKind::QueryConfig, {"a server URL"}, "query configuration is missing a server URL"},
      {CliErrorKind::Query, {"timeout"}, "query failed: timeout"},
      {CliErrorKind::RegistryRefUnsupported,
       {"prod/Verifier/v@1.0.0"},
       "registry-resolved eval refs are not supported yet; pass a card file path"},
      {CliErrorKind::JudgeMockRequired, {}, "LLM judge tasks require --judge-mock"},
      {CliErrorKind::CardExtensionUnsupported, {"v.txt"}, "verifier card file extension is not supported: v.txt"},
      {CliErrorKind::NotEvalCard, {}, "card file must contain kind: Verifier with implementation.kind: eval"},
      {CliErrorKind::RecordsParse, {"r.jsonl", "line 3"}, "records JSONL parse failed for r.jsonl: line 3"},
      {CliErrorKind::Parse,
       {"eval-backed Verifier card YAML", "v.yaml", "bad"},
       "eval-backed Verifier card YAML parse failed for v.yaml: bad"},
      {CliErrorKind::EvalSpecInvalid, {"no tasks"}, "eval spec validation failed: no tasks"},
      {CliErrorKind::Io, {"No such file or directory"}, "io failed: No such file or directory"},
      {CliErrorKind::EvalEngine, {"x"}, "eval engine failed: x"},
      {CliErrorKind::Orchestrator,
       {"eval run already completed"},
       "eval orchestrator failed: eval run already completed"},
      {CliErrorKind::InvalidArgument, {"kind", "<missing>", "required"}, R"(invalid kind "<missing>": required)"},
      {CliErrorKind::CardLoad, {"3"}, "card load failed: load failed with 3 diagnostic(s)"},
      {CliErrorKind::ClientConfigFailed,
       {"http_config.base_url: must not be empty"},
       "client configuration failed: http_config.base_url: must not be empty"},
      {CliErrorKind::NoCredentials, {}, "no Velk credentials available"},
      {CliErrorKind::NoPlatformCredential, {}, "no platform credential available"},
      {CliErrorKind::NoRefreshToken, {}, "no refresh token available"},
      {CliErrorKind::ClientTransport, {"http: refused"}, "card client transport failed: http: refused"},
      {CliErrorKind::Output, {"bad"}, "card output serialization failed: bad"},
      {CliErrorKind::DeleteSelectorExact,
       {},
       "delete requires --uid or an explicit --version; named selectors never default to latest"},
      {CliErrorKind::ServerHostUnsupported, {"windows", "x86_64"}, "no official velk-server bundle for windows/x86_64"},
      {CliErrorKind::ServerReleaseUnavailable,
       {"no stable Velk release is published", "api.github.com"},
       "server release unavailable: no stable Velk release is published"},
      {CliErrorKind::ServerReleaseUnverified,
       {"checksums.txt has no digest for b.tar.gz"},
       "server release failed verification: checksums.txt has no digest for b.tar.gz"},
      {CliErrorKind::ServerVersionIncompatible, {"0.1.1", "0.2.0"}, "velk CLI 0.1.1 cannot run velk-server 0.2.0"},
      {CliErrorKind::McpHostSelection,
       {"stdin is not a terminal"},
       "MCP host selection required: stdin is not a terminal"},
      {CliErrorKind::McpHostInstall, {"codex, cursor"}, "MCP host installation failed for codex, cursor"},
      {CliErrorKind::McpProxy, {"closed"}, "MCP proxy failed: closed"},
  };
  ASSERT_EQ(cases.size(), kCliErrorKindCount - 1);
  for (const Case& c : cases) {
    const CliError error(c.kind, c.payload);
    EXPECT_EQ(error.message(), c.message);
    EXPECT_STREQ(error.what(), c.message.c_str());
    EXPECT_EQ(cli_error_message(CommandFailure::coded(error)), c.message);
  }
}

TEST(CliErrorCatalogue, RowsOfTheCatalogue) {
  const CliError invalid = cli_invalid_argument("limit", "0", "a positive integer");
  EXPECT_EQ(invalid.code(), "VELK_CLI_400_INVALID_ARGUMENT");
  EXPECT_EQ(invalid.title(), "Invalid CLI argument");
  EXPECT_EQ(invalid.remediation(), "Fix the argument and retry.");
  const CliError release(CliErrorKind::ServerReleaseUnavailable, {"down", "api.github.com"});
  EXPECT_EQ(release.remediation(),
            "Check network access to api.github.com, then retry; the current installation is unchanged.");
  EXPECT_EQ(release.status(), 503);
  const CliError credentials(CliErrorKind::NoCredentials, {});
  EXPECT_EQ(credentials.title(), "No Velk credentials");
  EXPECT_EQ(credentials.remediation(),
            "Set VELK_ACCESS_TOKEN, configure workload identity or VELK_API_KEY, or add [default].api_key to "
            "~/.config/velk/credentials.toml.");
  EXPECT_EQ(cli_card_load_failed(0).message(), "card load failed: load failed with 0 diagnostic(s)");
}

TEST(CliErrorCatalogue, TheInvalidArgumentValueIsQuotedWithEscapes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", R"("")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"tab\there\r\n", R"("tab\there\r\n")"},
      {std::string("nul\0end", 7), R"("nul\0end")"},
      {"\x01\x1f\x7f", R"("\u{1}\u{1f}\u{7f}")"},
      // Single quotes and non-ASCII letters stay as they are.
      {"it's \xc3\x84"
       "ctive",
       "\"it's \xc3\x84"
       "ctive\""},
  };
  for (const auto& [value, quoted] : cases) {
    EXPECT_EQ(cli_invalid_argument("status", value, "one of six").message(),
              "invalid status " + quoted + ": one of six");
  }
}

TEST(CliErrorCatalogue, RefusesAPayloadOfTheWrongSize) {
  EXPECT_THROW(CliError(CliErrorKind::InvalidArgument, {"kind", "x"}), std::invalid_argument);
  EXPECT_THROW(CliError(CliErrorKind::NoCredentials, {"x"}), std::invalid_argument);
  EXPECT_THROW(CliError(CliErrorKind::Platform, {}), std::invalid_argument);
}

TEST(CliErrorCatalogue, PlatformReportsTheWrappedError) {
  const spec::VelkError wrapped =
      platform_error_of("VELK_REGISTRY_404_CARD_NOT_FOUND", "no card prod/Model/m@1.0.0", Json{{"space", "prod"}});
  const CliError error = wrapped;
  EXPECT_EQ(error.kind(), CliErrorKind::Platform);
  ASSERT_NE(error.platform_error(), nullptr);
  EXPECT_EQ(*error.platform_error(), wrapped);
  EXPECT_EQ(error.code(), "VELK_REGISTRY_404_CARD_NOT_FOUND");
  EXPECT_EQ(error.status(), 404);
  EXPECT_EQ(error.title(), spec::error_code_title(wrapped));
  EXPECT_EQ(error.remediation(), spec::error_code_remediation(wrapped));
  EXPECT_EQ(error.message(), "[VELK_REGISTRY_404_CARD_NOT_FOUND] no card prod/Model/m@1.0.0");
  // A Problem failure's message is the problem document's detail: the
  // message without its code.
  EXPECT_EQ(cli_error_message(CommandFailure::problem(wrapped)), "no card prod/Model/m@1.0.0");
  EXPECT_EQ(cli_error_message(CommandFailure::problem(platform_error_of("VELK_SPEC_500_INTERNAL", ""))), "");
}

}  // namespace
}  // namespace velk::cli

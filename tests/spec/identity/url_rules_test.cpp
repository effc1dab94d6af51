#include <gtest/gtest.h>

#include <string>

#include "spec/error/velk_error.hpp"
#include "spec/identity/url_rules.hpp"

namespace velk::spec {
namespace {

std::string origin_outcome(const std::string& text) {
  try {
    return parse_origin_text(text);
  } catch (const OriginError& error) {
    return "error: " + error.message();
  }
}

std::string http_url_outcome(const std::string& text) {
  try {
    parse_http_url(text);
    return "ok";
  } catch (const UrlError& error) {
    return error.what();
  }
}

std::string issuer_outcome(const std::string& text) {
  try {
    return check_issuer_url(text);
  } catch (const UrlError& error) {
    return error.what();
  }
}

TEST(OriginRule, AcceptsHttpsAndLoopbackHttpOrigins) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://example.com", "https://example.com"},
      {"https://example.com/", "https://example.com"},
      {"HTTPS://EXAMPLE.COM/", "https://example.com"},
      {"https://example.com:443", "https://example.com"},
      {"https://example.com:8443/", "https://example.com:8443"},
      {"https://example.com:0", "https://example.com:0"},
      {"https://B\xc3\xbc"
       "cher.example",
       "https://xn--bcher-kva.example"},
      {"https://%41.com", "https://a.com"},
      // International names take their ASCII form; an ASCII name is only
      // lowercased, ACE labels included.
      {"https://\xe2\x98\x83.net", "https://xn--n3h.net"},
      {"https://xn--n3h.net/", "https://xn--n3h.net"},
      {"https://\xf0\x9f\x98\x80.example:8443", "https://xn--e28h.example:8443"},
      {"https://XN--ZZ.com", "https://xn--zz.com"},
      {"https://[::1]:9000", "https://[::1]:9000"},
      {"https://[2001:DB8:0:0:1::1]", "https://[2001:db8::1:0:0:1]"},
      {"http://localhost:8080", "http://localhost:8080"},
      {"http://LOCALHOST", "http://localhost"},
      {"http://127.0.0.1", "http://127.0.0.1"},
      {"http://127.8.9.10:80", "http://127.8.9.10"},
      {"http://127.1", "http://127.0.0.1"},
      {"http://0x7f.1", "http://127.0.0.1"},
      {"http://[::1]", "http://[::1]"},
      {"http://[0:0:0:0:0:0:0:1]:3000", "http://[::1]:3000"},
      {"  https://example.com/\n", "https://example.com"},
      {"https://example.com/.", "https://example.com"},
      {"https:example.com", "https://example.com"},
      {"https://:@example.com", "https://example.com"},
  };
  for (const auto& [text, origin] : cases) {
    EXPECT_EQ(origin_outcome(text), origin) << text;
  }
}

TEST(OriginRule, RefusesInTheRuleOrder) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://example.com/api", "error: origin must not carry a path, query, or fragment"},
      {"https://example.com?", "error: origin must not carry a path, query, or fragment"},
      {"https://example.com/#", "error: origin must not carry a path, query, or fragment"},
      {"https://example.com//", "error: origin must not carry a path, query, or fragment"},
      {"https://user@example.com", "error: origin must not carry userinfo"},
      {"https://:pw@example.com", "error: origin must not carry userinfo"},
      {"https://user:pw@example.com/path", "error: origin must not carry userinfo"},
      {"http://example.com", "error: scheme http is not https"},
      {"http://user@example.com/path", "error: scheme http is not https"},
      {"http://128.0.0.1", "error: scheme http is not https"},
      {"http://[::2]", "error: scheme http is not https"},
      {"http://[::ffff:127.0.0.1]", "error: scheme http is not https"},
      {"http://localhost.", "error: scheme http is not https"},
      {"ws://localhost", "error: scheme ws is not https"},
      {"ftp://example.com", "error: scheme ftp is not https"},
      {"foo://example.com", "error: scheme foo is not https"},
      {"mailto:a@example.com", "error: origin must have a host"},
      {"file:///etc/passwd", "error: origin must have a host"},
      {"foo://", "error: origin must have a host"},
      // Parser faults stand alone.
      {"example.com", "error: relative URL without a base"},
      {"", "error: relative URL without a base"},
      {"1https://x", "error: relative URL without a base"},
      {"https://", "error: empty host"},
      {"https://user@/", "error: empty host"},
      {"https://example.com:65536", "error: invalid port number"},
      {"https://example.com:8o", "error: invalid port number"},
      {"https://example.com:-1", "error: invalid port number"},
      {"https://1.2.3.256", "error: invalid IPv4 address"},
      {"https://1.2.3.4.5", "error: invalid IPv4 address"},
      {"https://0x100000000", "error: invalid IPv4 address"},
      {"https://[::1", "error: invalid IPv6 address"},
      {"https://[1:2:3:4:5:6:7:8:9]", "error: invalid IPv6 address"},
      {"https://[::1::2]", "error: invalid IPv6 address"},
      {"https://[::127.0.0.256]", "error: invalid IPv6 address"},
      {"https://exa mple.com", "error: invalid domain character"},
      {"https://exa%20mple.com", "error: invalid domain character"},
      {"https://a<b", "error: invalid domain character"},
      {"https://xn--zz.\xce\xb2", "error: invalid international domain name"},
      {"https://\xe2\x98\x83-\xe2\x80\x8d.net", "error: invalid international domain name"},
      {"https://\xef\xbf\xbd.com", "error: invalid international domain name"},
  };
  for (const auto& [text, outcome] : cases) {
    EXPECT_EQ(origin_outcome(text), outcome) << text;
  }
}

TEST(OriginRule, KeepsPathsWhenAskedTo) {
  const ParsedUrl url = parse_url("https://api.example.com:8443/v1/cards?x=1#top");
  EXPECT_EQ(validate_origin(url, false), "https://api.example.com:8443");
  try {
    validate_origin(url, true);
    FAIL();
  } catch (const OriginError& error) {
    EXPECT_STREQ(error.what(), "origin must not carry a path, query, or fragment");
  }
}

TEST(HttpUrlRule, AcceptsHttpAndHttpsToAnyHost) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://provider.example/v1", "ok"},
      {"https://user:pw@provider.example:8443/v1?x#y", "ok"},
      {"http://10.0.0.1:8000", "ok"},
      {"ftp://files.example", "URL scheme 'ftp' is not allowed"},
      {"foo://host/x", "URL scheme 'foo' is not allowed"},
      {"provider.example/v1", "URL failed to parse: relative URL without a base"},
      {"mailto:someone@example.com", "URL must have an authority (host)"},
      {"file:///tmp/x", "URL must have an authority (host)"},
      {"foo:/path", "URL must have an authority (host)"},
      {"http://", "URL failed to parse: empty host"},
      {"http://host:99999", "URL failed to parse: invalid port number"},
      {"foo://:80", "URL failed to parse: empty host"},
      {"foo://a b", "URL failed to parse: invalid domain character"},
  };
  for (const auto& [text, outcome] : cases) {
    EXPECT_EQ(http_url_outcome(text), outcome) << text;
  }
}

TEST(IssuerUrlRule, KeepsTheTextWithoutTrailingSlashes) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://issuer.example//", "https://issuer.example"},
      {"https://issuer.example/realms/x/", "https://issuer.example/realms/x"},
      {"https://Issuer.Example", "https://Issuer.Example"},
      {"http://localhost:8080/", "http://localhost:8080"},
      {"http://127.0.0.1/", "http://127.0.0.1"},
      {"http://[::1]/", "http://[::1]"},
      {"https://\xe2\x98\x83.net/", "https://\xe2\x98\x83.net"},
      {"http://\xe2\x98\x83.net", "URL scheme 'http' is not allowed"},
      {"https://xn--zz.\xce\xb2", "URL failed to parse: invalid international domain name"},
      {"http://issuer.example", "URL scheme 'http' is not allowed"},
      {"ftp://issuer.example", "URL scheme 'ftp' is not allowed"},
      {"issuer.example", "URL failed to parse: relative URL without a base"},
      {"mailto:x@issuer.example", "URL must have an authority (host)"},
  };
  for (const auto& [text, outcome] : cases) {
    EXPECT_EQ(issuer_outcome(text), outcome) << text;
  }
}

TEST(WorkloadPrincipal, RefusesHumans) {
  EXPECT_NO_THROW(require_workload_principal(IssuerPrincipalKind::Workload));
  try {
    require_workload_principal(IssuerPrincipalKind::Human);
    FAIL();
  } catch (const VelkError& error) {
    EXPECT_EQ(error.kind(), VelkErrorKind::HumanConnectionRequired);
    EXPECT_EQ(error_code_str(error), "VELK_AUTH_400_HUMAN_CONNECTION_REQUIRED");
    EXPECT_EQ(error.message(),
              "trusted issuers are workload-only; configure human login through the tenant OIDC connection API "
              "(/v1/identity/oidc)");
    EXPECT_EQ(error.details(), (Json{{"principal_kind", "human"}}));
  }
}

}  // namespace
}  // namespace velk::spec

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json/json.hpp"
#include "spec/identity/url_parse.hpp"
#include "support/oracle.hpp"

namespace velk::spec {
namespace {

// Python's ada-url (a WHATWG URL parser) reads the same texts; where it
// accepts a URL, its origin and path must equal ours, and where it refuses
// one, so must we.
constexpr const char* kUrlOracle = R"(
import json, sys
try:
    import ada_url
except ImportError:
    print("missing"); sys.exit(0)
for line in open(sys.argv[1], encoding="utf-8"):
    text = json.loads(line)
    try:
        url = ada_url.URL(text)
        print(json.dumps({"origin": url.origin, "path": url.pathname, "host": url.hostname}))
    except Exception:
        print(json.dumps(None))
)";

Json our_reading(const std::string& text) {
  try {
    const ParsedUrl url = parse_url(text);
    std::string origin = "null";
    if (url.host && (url.scheme == "http" || url.scheme == "https" || url.scheme == "ws" || url.scheme == "wss" ||
                     url.scheme == "ftp")) {
      origin = url.scheme + "://" + url.host->serialize();
      if (url.port) {
        origin += ':';
        origin += std::to_string(*url.port);
      }
    }
    return Json{{"origin", origin}, {"path", url.path}, {"host", url.host ? url.host->serialize() : ""}};
  } catch (const UrlParseError&) {
    return Json();
  }
}

TEST(UrlParser, AgreesWithAWhatwgParser) {
  const std::vector<std::string> texts = {
      "https://example.com",
      "https://EXAMPLE.com:443/a/b",
      "http://example.com:80/",
      "https://example.com:8443",
      "wss://chat.example:443/x",
      "ws://chat.example:8080",
      "ftp://files.example:21/pub",
      "HTTP://Example.COM/A/./B/../C",
      "https://example.com/a/b/..",
      "https://example.com/a/%2e%2E/b",
      "https://example.com\\path\\x",
      "https:////example.com///x",
      "https:example.com/x",
      "https://user:pw@example.com/x",
      "https://a@b@example.com/",
      "https://B\xc3\xbc" "cher.example/",
      "https://fa\xc3\x9f.de/",
      "https://\xe4\xbe\x8b\xe3\x81\x88.\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88/",
      "https://\xef\xbd\x81\xef\xbd\x82\xef\xbd\x83.com/",
      "https://xn--bcher-kva.example/",
      "https://%41%42.com/",
      "https://a_b.example/",
      "https://example.com./",
      "http://127.1/",
      "http://0x7f.0.0.1/",
      "http://0177.0.0.1/",
      "http://2130706433/",
      "http://127.0.0.1./",
      "http://1.2.3.256/",
      "http://1.2.3.4.5/",
      "http://0x100000000/",
      "http://09.1.1.1/",
      "http://foo.09/",
      "http://foo.0x/",
      "http://[::1]/",
      "http://[0:0:0:0:0:0:0:1]:8080/",
      "http://[2001:DB8::1:0:0:1]/",
      "http://[1:0:0:2:0:0:0:3]/",
      "http://[1::]/",
      "http://[::ffff:192.168.0.1]/",
      "http://[::1/",
      "http://[:1]/",
      "http://[1:2:3:4:5:6:7:8:9]/",
      "http://[::1.2.3]/",
      "http://[::01.2.3.4]/",
      "http://[g::1]/",
      "http://exa mple.com/",
      "http://exa%20mple.com/",
      "http://a%25b/",
      "http://a^b/",
      "http://a|b/",
      "http://a<b/",
      "http://\xef\xbf\xbd.com/",
      "http://example.com:65535/",
      "http://example.com:65536/",
      "http://example.com:/",
      "http://example.com:8o/",
      "http:///",
      "http://",
      "http://user@/",
      "http://:80/",
      "foo://host:99/x",
      "foo://",
      "foo:/a/../b",
      "foo://h/a/./b/..",
      "foo://a b/",
      "mailto:someone@example.com",
      "file:///etc/hosts",
      "file://localhost/etc",
      "file://server.example/share",
      "relative/path",
      "/absolute/path",
      "1http://x/",
      "",
      " \t https://example.com/x \n",
      "https://exa\nmple.com/",
  };
  const std::vector<std::string> lines = velk::testing::run_python(kUrlOracle, texts);
  if (lines.size() == 1 && lines[0] == "missing") GTEST_SKIP() << "the Python package ada-url is not installed";
  ASSERT_EQ(lines.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const Json expected = Json::parse(lines[i]);
    const Json ours = our_reading(texts[i]);
    if (expected.is_null()) {
      EXPECT_TRUE(ours.is_null()) << texts[i] << " accepted as " << ours.dump();
      continue;
    }
    ASSERT_FALSE(ours.is_null()) << texts[i] << " refused; the oracle reads " << expected.dump();
    EXPECT_EQ(ours["origin"], expected["origin"]) << texts[i];
    EXPECT_EQ(ours["path"], expected["path"]) << texts[i];
    if (ours["origin"] != "null") {
      // The oracle's hostname has no brackets around IPv6 addresses in some
      // versions; compare without them.
      std::string host = expected["host"];
      if (!host.empty() && host.front() != '[' && host.find(':') != std::string::npos) host = "[" + host + "]";
      EXPECT_EQ(ours["host"], host) << texts[i];
    }
  }
}

}  // namespace
}  // namespace velk::spec

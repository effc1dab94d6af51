#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/value/json.hpp"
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

// Runs the oracle over `texts` and compares its reading of each with ours.
void expect_whatwg_agreement(const std::vector<std::string>& texts) {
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
    if (ours.is_null()) {
      ADD_FAILURE() << texts[i] << " refused; the oracle reads " << expected.dump();
      continue;
    }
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
      "https://B\xc3\xbc"
      "cher.example/",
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
  expect_whatwg_agreement(texts);
}

// Hosts, each read as "https://" host "/": international names go through
// UTS #46 as URLs use it (nontransitional, no STD3 rules, no hyphen or
// length checks), while an ASCII name is only lowercased.
TEST(UrlParser, HostsAgreeWithAWhatwgParser) {
  // U+337F maps to four ideographs: the ASCII form outgrows the UTF-8 input.
  std::string square_corporation;
  for (int i = 0; i < 200; ++i) square_corporation += "\xe3\x8d\xbf";
  const std::vector<std::string> hosts = {
      // Symbols and emoji, and their ASCII forms.
      "\xe2\x98\x83.net",  // snowman
      "xn--n3h.net",
      "XN--N3H.NET",
      "\xe2\x98\x83.NET",
      "%E2%98%83.net",
      "\xf0\x9f\x98\x80.com",                                  // grinning face
      "\xf0\x9f\xab\xa8.example",                              // shaking face (Unicode 15)
      "\xe2\x9d\xa4\xef\xb8\x8f.example",                      // heart and variation selector
      "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9.example",  // joined by ZWJ
      "xn--e28h.com",
      // Case and width.
      "\xc3\x89XAMPLE.com",
      "B\xc3\x9c"
      "CHER.example",
      "\xef\xbd\x85\xef\xbd\x98\xef\xbd\x81\xef\xbd\x8d\xef\xbd\x90\xef\xbd\x8c\xef\xbd\x85.com",
      "\xef\xbc\xa5\xef\xbc\xb8\xef\xbc\xa1\xef\xbc\xad\xef\xbc\xb0\xef\xbc\xac\xef\xbc\xa5.com",
      "\xef\xbd\x98\xef\xbd\x8e--n3h.net",
      "example\xe3\x80\x82"
      "com",  // ideographic full stop
      "example\xef\xbc\x8e"
      "com",  // fullwidth full stop
      "example\xef\xbd\xa1"
      "com",  // halfwidth ideographic full stop
      // Mapping and nontransitional processing.
      "fa\xc3\x9f.de",
      "\xcf\x82.example",  // final sigma
      "a\xc2\xad"
      "b.example",  // soft hyphen, ignored
      "\xef\xbb\xbf"
      "example.com",  // byte order mark, ignored
      "\xc2\xad",
      "%C2%AD.",
      "\xe1\x84\x80\xe1\x85\xa1.example",  // conjoining jamo
      square_corporation + ".com",
      // Hyphens and lengths are not checked.
      "-\xce\xb2.com",
      "\xce\xb2-.com",
      "ab--\xce\xb2.com",
      "-ab.com",
      std::string(80, 'a') + "\xc3\xa9.com",
      std::string(300, 'a') + ".com",
      "\xce\xb2..com",
      "\xce\xb2.com.",
      // Punycode: ASCII names are lowercased whatever their ACE labels
      // hold; in an international name every ACE label must decode and
      // pass the label rules.
      "xn--zz.com",
      "xn--a.com",
      "xn--",
      "xn--ls8h=.com",
      "xn--XN--A-ECP.com",
      "xn--zz.\xce\xb2",
      "xn--a.\xce\xb2",
      "xn--.\xce\xb2",
      "xn--xn--a-ecp.\xce\xb2",  // decodes to a label beginning "xn--"
      "xn--ab-j1t.\xce\xb2",     // decodes to a bare ZWJ between letters
      "xn--zca.\xce\xb2",
      "xn--bcher-kva.\xce\xb2",
      "xn--BCHER-KVA.\xce\xb2",
      // Code points refused by UTS #46, joiners, bidi and combining marks.
      "\xef\xbf\xbd.com",  // replacement character
      "%ff.com",           // not UTF-8
      "%c3%28.com",
      "\xc2\x80.com",      // C1 control
      "\xe2\x80\xa8.com",  // line separator
      "\xee\x80\x80.com",  // private use
      "a\xe2\x80\x8d"
      "b.com",  // ZWJ between letters
      "\xcc\x81"
      "a.com",                 // leading combining mark
      "\xd7\x90\xd7\x91.com",  // Hebrew
      "a\xd7\x90.com",         // mixed directions in one label
      // Forbidden domain code points, also when mapped from other forms.
      "a<b.com",
      "\xef\xbc\x9c.com",  // fullwidth less-than sign
      "\xe2\x84\x80.com",  // account of, mapped to "a/c"
      "\xef\xbc\x85.com",  // fullwidth percent sign
      "a%25b.com",
      "a%00b.com",
      "a%20b.com",
      "\xce\xb2 .com",
      "a^b.com",
      "a_b.\xce\xb2",
      "a*b.\xce\xb2",
      // IPv4 and IPv6 forms.
      "127.0.0.1",
      "0x7F.1",
      "\xef\xbc\x91\xef\xbc\x92\xef\xbc\x97.0.0.1",  // fullwidth digits
      "127\xe3\x80\x82"
      "0.0.1",
      "1.2.3.4.",
      "1.2.3.256",
      "\xce\xb2.1",
      "\xce\xb2.0x",
      "%31%32%37.0.0.1",
      "[::1]",
      "[2001:DB8::1]",
      "[::ffff:1.2.3.4]",
      "[\xce\xb2::1]",
      "[::1",
  };
  std::vector<std::string> texts;
  texts.reserve(hosts.size());
  for (const std::string& host : hosts) texts.push_back("https://" + host + "/");
  expect_whatwg_agreement(texts);
}

// In a domain holding a right-to-left label every label must meet the bidi
// rule, so a label led by a digit is refused there. ada-url checks the rule
// only inside right-to-left labels and accepts these; ASCII names are only
// lowercased, so the same domain in its ASCII form passes.
TEST(UrlParser, BidiRuleCoversEveryLabelOfAnInternationalName) {
  const std::string arabic = "\xd8\xa7\xd9\x84\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a";
  EXPECT_TRUE(our_reading("https://1a." + arabic + "/").is_null());
  EXPECT_EQ(our_reading("https://a1." + arabic + "/")["host"], "a1.xn--mgbc0a5a6cxb");
  EXPECT_EQ(our_reading("https://1a.xn--mgbc0a5a6cxb/")["host"], "1a.xn--mgbc0a5a6cxb");
}

}  // namespace
}  // namespace velk::spec

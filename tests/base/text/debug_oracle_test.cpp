#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/text/debug.hpp"
#include "support/oracle.hpp"

namespace velk::text {
namespace {

// Python's unicodedata, an independent copy of the Unicode character
// database, names the code points whose general category is not printable
// (controls, format, surrogates, private use, unassigned, separators other
// than the ASCII space) or a mark that extends a grapheme (Mn, Me), with the
// database's version on the first line: one line "first last" for each run
// of such code points.
constexpr const char* kUnprintableScript = R"(
import unicodedata
print(unicodedata.unidata_version)
escaped = {"Cc", "Cf", "Cs", "Co", "Cn", "Zl", "Zp", "Zs", "Mn", "Me"}
first = None
for code_point in range(0x110001):
    kept = code_point == 0x110000 or 0xD800 <= code_point <= 0xDFFF or code_point == 0x20 \
        or unicodedata.category(chr(code_point)) not in escaped
    if kept and first is not None:
        print(first, code_point - 1)
        first = None
    elif not kept and first is None:
        first = code_point
)";

// The characters that extend a grapheme without being marks of the kinds
// above or format characters (Other_Grapheme_Extend of Unicode 14 less its
// format characters): spacing marks and two halfwidth sound marks.
const std::set<char32_t> kOtherGraphemeExtending = {
    0x09BE,  0x09D7,  0x0B3E,  0x0B57,  0x0BBE,  0x0BD7,  0x0CC2,  0x0CD5,  0x0CD6,  0x0D3E,
    0x0D57,  0x0DCF,  0x0DDF,  0x1B35,  0x302E,  0x302F,  0xFF9E,  0xFF9F,  0x1133E, 0x11357,
    0x114B0, 0x114BD, 0x115AF, 0x11930, 0x1D165, 0x1D16E, 0x1D16F, 0x1D170, 0x1D171, 0x1D172,
};

bool written_as_code_point(char32_t c) { return debug_char(c).find("\\u{") != std::string::npos; }

TEST(DebugQuotedOracle, EscapesTheCodePointsTheUnicodeDatabaseCallsUnprintable) {
  const std::vector<std::string> lines = velk::testing::run_python(kUnprintableScript, {});
  ASSERT_FALSE(lines.empty());
  // Our character properties come from libunistring 1.0, which carries the
  // Unicode 14 database; another version assigns other code points.
  if (lines.front() != "14.0.0") GTEST_SKIP() << "Python's Unicode database is " << lines.front();
  std::vector<bool> expected(0x110000);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::istringstream run(lines[i]);
    unsigned long first = 0;
    unsigned long last = 0;
    ASSERT_TRUE(run >> first >> last) << lines[i];
    for (unsigned long c = first; c <= last; ++c) expected[c] = true;
  }
  for (const char32_t c : kOtherGraphemeExtending) expected[c] = true;
  // NUL, tab, line feed and carriage return have escapes of their own.
  for (const char32_t own : {U'\0', U'\t', U'\n', U'\r'}) expected[own] = false;

  std::vector<char32_t> escaped_but_printable;
  std::vector<char32_t> unprintable_but_kept;
  for (char32_t c = 0; c < 0x110000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const bool ours = written_as_code_point(c);
    const bool theirs = expected[c];
    if (ours && !theirs) escaped_but_printable.push_back(c);
    if (!ours && theirs) unprintable_but_kept.push_back(c);
  }
  EXPECT_TRUE(escaped_but_printable.empty()) << escaped_but_printable.size() << " code points, the first U+" << std::hex
                                             << static_cast<unsigned>(escaped_but_printable.front());
  EXPECT_TRUE(unprintable_but_kept.empty()) << unprintable_but_kept.size() << " code points, the first U+" << std::hex
                                            << static_cast<unsigned>(unprintable_but_kept.front());
}

}  // namespace
}  // namespace velk::text

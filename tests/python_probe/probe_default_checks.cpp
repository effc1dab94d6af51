// Compile-time checks of the literal defaults of text signatures: a default
// binds only where it converts to its parameter's type, so each refusal
// below is a signature that would stop the build if it were bound.
#include <cstdint>
#include <optional>
#include <string>

#include "python/binding/binding.hpp"

namespace velk::probe {
namespace {

std::int64_t default_checks_count(std::int64_t count) { return count; }
std::optional<std::int64_t> default_checks_maybe(std::optional<std::int64_t> count) { return count; }
double default_checks_ratio(double ratio) { return ratio; }
bool default_checks_flag(bool flag) { return flag; }
std::string default_checks_text(std::string text) { return text; }
python::Ref default_checks_object(python::Ref object) { return object; }

using python::BindsToSignature;
using python::LiteralConvertsTo;

static_assert(BindsToSignature<"f(count=1)", &default_checks_count>);
static_assert(BindsToSignature<"f(count=-9223372036854775808)", &default_checks_count>);
static_assert(!BindsToSignature<"f(count=9223372036854775808)", &default_checks_count>);
static_assert(!BindsToSignature<"f(count='1')", &default_checks_count>);
static_assert(!BindsToSignature<"f(count=1.0)", &default_checks_count>);
static_assert(!BindsToSignature<"f(count=True)", &default_checks_count>);
static_assert(!BindsToSignature<"f(count=None)", &default_checks_count>);

static_assert(BindsToSignature<"f(count=None)", &default_checks_maybe>);
static_assert(BindsToSignature<"f(count=2)", &default_checks_maybe>);
static_assert(!BindsToSignature<"f(count='2')", &default_checks_maybe>);

static_assert(BindsToSignature<"f(ratio=0.5)", &default_checks_ratio>);
static_assert(BindsToSignature<"f(ratio=1)", &default_checks_ratio>);
static_assert(BindsToSignature<"f(ratio=.5e-3)", &default_checks_ratio>);
static_assert(!BindsToSignature<"f(ratio=False)", &default_checks_ratio>);

static_assert(BindsToSignature<"f(flag=False)", &default_checks_flag>);
static_assert(!BindsToSignature<"f(flag=0)", &default_checks_flag>);

static_assert(BindsToSignature<"f(text='a, \\'b\\'')", &default_checks_text>);
static_assert(BindsToSignature<"f(text=\"\")", &default_checks_text>);
static_assert(!BindsToSignature<"f(text=1)", &default_checks_text>);
static_assert(!BindsToSignature<"f(text=None)", &default_checks_text>);

static_assert(BindsToSignature<"f(object=None)", &default_checks_object>);
static_assert(!BindsToSignature<"f(object=0)", &default_checks_object>);
// ... leaves the argument out for the function to work out: only a raw
// object tells that from None.
static_assert(BindsToSignature<"f(object=...)", &default_checks_object>);
static_assert(!BindsToSignature<"f(count=...)", &default_checks_maybe>);
static_assert(!BindsToSignature<"f(count=...)", &default_checks_count>);

static_assert(!BindsToSignature<"f(count, extra)", &default_checks_count>);

static_assert(LiteralConvertsTo<std::uint8_t, "255">);
static_assert(!LiteralConvertsTo<std::uint8_t, "256">);
static_assert(!LiteralConvertsTo<std::uint8_t, "-1">);
static_assert(LiteralConvertsTo<std::int8_t, "-128">);
static_assert(!LiteralConvertsTo<std::int8_t, "-129">);
static_assert(LiteralConvertsTo<std::uint64_t, "18446744073709551615">);

}  // namespace
}  // namespace velk::probe

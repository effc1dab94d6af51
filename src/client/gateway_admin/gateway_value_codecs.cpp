#include "client/gateway_admin/gateway_value_codecs.hpp"

#include "base/record/messages.hpp"
#include "spec/identity/identifier_error.hpp"
#include "spec/identity/identifier_rules.hpp"
#include "spec/identity/rule_codecs.hpp"

namespace velk::client {
namespace {

constexpr std::string_view kNonzeroCount = "a nonzero u64";

}  // namespace

std::string check_currency_code(std::string_view text) {
  bool valid = text.size() == 3;
  for (char c : text) valid = valid && c >= 'A' && c <= 'Z';
  if (!valid) throw spec::GatewayFieldError("currency", "must be an ISO-4217 code of three uppercase letters");
  return std::string(text);
}

std::string CurrencyCodec::read(record::Source& source) {
  return spec::RuleCodec<check_currency_code, spec::GatewayFieldError>::read(source);
}

std::string DecimalCodec::read(record::Source& source) { return spec::NonNegativeDecimalCodec::read(source); }

std::string ModelIdentifierCodec::read(record::Source& source) {
  std::string text = record::read_text(source);
  try {
    spec::is_valid_model_id(text);
  } catch (const spec::IdentifierError& failure) {
    source.fail_here(failure.what());
  }
  return text;
}

std::uint64_t NonzeroCountCodec::read(record::Source& source) {
  switch (source.peek()) {
    case record::Kind::Unsigned: {
      const std::uint64_t value = source.take_unsigned();
      if (value == 0) source.fail_here(record::invalid_value(record::found_unsigned(0), kNonzeroCount));
      return value;
    }
    case record::Kind::Signed: {
      const std::int64_t value = source.take_signed();
      source.fail_here(record::invalid_value(record::found_signed(value), kNonzeroCount));
    }
    default: source.fail_invalid_type(kNonzeroCount);
  }
}

}  // namespace velk::client

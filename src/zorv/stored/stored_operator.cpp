#include "zorv/stored/stored_operator.hpp"

#include <string>

#include "base/json/json_writer.hpp"
#include "base/record/content.hpp"
#include "base/record/record.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/verifier/operator_member_names.hpp"

namespace velk::zorv {

using namespace velk::record;

namespace {

// A name-valued parameter whose stored form never gives a position: an
// integer stands where a name or a one-member object must.
template <typename E>
struct NamedParameterCodec {
  static E read(Source& source) {
    if (source.peek_enum() == Kind::Unsigned) source.fail_invalid_type("string or map");
    return Codec<E>::read(source);
  }
  static void write(Sink& sink, E value) { Codec<E>::write(sink, value); }
};

const RecordSpec& stored_is_type_spec() {
  static const RecordSpec spec =
      RecordSpec("IsType", Unknown::Refuse,
                 {required<&spec::IsTypeOperator::expected, NamedParameterCodec<spec::JsonValueType>>("expected")})
          .with_member_name_check(&spec::check_expected_member_name);
  return spec;
}

const RecordSpec& stored_divergence_spec() {
  static const RecordSpec spec(
      "DivergenceLessThan", Unknown::Refuse,
      {required<&spec::DivergenceLessThanOperator::metric, NamedParameterCodec<spec::DivergenceMetric>>("metric"),
       required<&spec::DivergenceLessThanOperator::threshold, spec::OperatorFloatCodec>("threshold")});
  return spec;
}

// The parameters of a variant: the object's members other than the tag, or
// the array's elements after it.
Json parameters_of(const Json& value) {
  if (value.is_array()) return Json(value.begin() + 1, value.end());
  Json members = Json::object();
  for (const auto& [name, member] : value.items()) {
    if (name != "kind") members[name] = member;
  }
  return members;
}

template <typename Operator>
Operator read_stored_variant(const Json& value, const RecordSpec& spec) {
  const Content body = content_from_json(parameters_of(value));
  BufferedSource source(body, Form::Buffered, kJsonFlavour);
  Operator op{};
  read_record(source, spec, &op, spec.label);
  return op;
}

// The tag of an object or of an array's first element, where it is a text.
const std::string* kind_name(const Json& value) {
  const Json* tag = nullptr;
  if (value.is_object()) {
    const auto found = value.find("kind");
    if (found != value.end()) tag = &*found;
  } else if (value.is_array() && !value.empty()) {
    tag = &value.front();
  }
  return tag != nullptr && tag->is_string() ? &tag->get_ref<const std::string&>() : nullptr;
}

}  // namespace

spec::ParameterizedComparisonOperator parameterized_operator_from_json_value(const Json& value) {
  if (const std::string* kind = kind_name(value)) {
    if (*kind == "is_type") return read_stored_variant<spec::IsTypeOperator>(value, stored_is_type_spec());
    if (*kind == "divergence_less_than") {
      return read_stored_variant<spec::DivergenceLessThanOperator>(value, stored_divergence_spec());
    }
  }
  return spec::parameterized_operator_from_json_value(value);
}

spec::ComparisonOperator read_assertion_operator_json(Source& source) {
  const Json value = source.take_json();
  if (value.is_string()) {
    try {
      return spec::parse_operator_name(value.get_ref<const std::string&>());
    } catch (const spec::VelkError& error) {
      source.fail_here(error.text());
    }
  }
  if (!value.is_object()) {
    source.fail_here("operator must be a scalar discriminator or parameterized object; got " +
                     json::compact_json_text(value));
  }
  try {
    return parameterized_operator_from_json_value(value);
  } catch (const ReadError& error) {
    throw source.error_here(error.message());
  }
}

}  // namespace velk::zorv

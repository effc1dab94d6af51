#include "python/data/split_rules.hpp"

#include <array>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"
#include "base/text/debug.hpp"
#include "base/time/civil_date.hpp"
#include "python/binding/conversion.hpp"
#include "python/binding/python_error.hpp"
#include "python/convert/exception_text.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/data/data_python_calls.hpp"
#include "python/errors/error_from_python.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/identity/card_kind.hpp"
#include "spec/identity/card_ref_record.hpp"
#include "spec/identity/identifier_error.hpp"
#include "spec/identity/identifier_rules.hpp"

namespace velk::python {
namespace {

struct OperatorText {
  std::string_view text;
  spec::SplitOp op;
};

// The order the operators are matched in.
constexpr std::array<OperatorText, 7> kOperators = {{{"==", spec::SplitOp::Eq},
                                                     {"!=", spec::SplitOp::Ne},
                                                     {">", spec::SplitOp::Gt},
                                                     {">=", spec::SplitOp::Ge},
                                                     {"<", spec::SplitOp::Lt},
                                                     {"<=", spec::SplitOp::Le},
                                                     {"in", spec::SplitOp::In}}};

// The order the refusal lists them in.
constexpr std::array<std::string_view, 7> kAcceptedOperators = {"==", "!=", "<", "<=", ">", ">=", "in"};

constexpr std::array<std::string_view, 6> kAcceptedValueTypes = {"bool", "int", "float", "str", "datetime", "list"};

spec::VelkError split_rule_error(std::string message, Json details) {
  return spec::VelkError(spec::VelkErrorKind::DataInvalidSplitRule, std::move(message), std::move(details));
}

template <std::size_t N>
Json text_array(const std::array<std::string_view, N>& texts) {
  Json array = Json::array();
  for (std::string_view text : texts) array.push_back(std::string(text));
  return array;
}

[[noreturn]] void throw_pending_as_velk_error() {
  try {
    PythonError::throw_pending();
  } catch (const PythonError& error) {
    throw velk_error_from_python(error);
  }
}

Ref checked_attribute(PyObject* object, const char* name) {
  return converting_python_errors([&] { return Ref::checked(PyObject_GetAttrString(object, name)); });
}

std::string python_type_name(PyObject* value) {
  Ref name = Ref::steal(PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(value)), "__name__"));
  if (name && PyUnicode_Check(name.get())) return std::string(utf8_view(name.get()));
  if (!name) {
    try {
      PythonError::throw_pending();
    } catch (const PythonError& error) {
      return "<unknown: " + error.text() + ">";
    }
  }
  return "<unknown: __name__ is not a str>";
}

std::int64_t int_attribute(PyObject* object, const char* name) {
  Ref value = checked_attribute(object, name);
  return converting_python_errors([&] { return FromPython<std::int64_t>::convert(value.get()); });
}

// A datetime whose tzinfo equals datetime.timezone.utc, as an instant.
std::optional<time::UtcInstant> utc_datetime(PyObject* value) {
  Ref datetime_module = converting_python_errors([] { return import_python_module("datetime"); });
  Ref datetime_class = checked_attribute(datetime_module.get(), "datetime");
  const int is_datetime = PyObject_IsInstance(value, datetime_class.get());
  if (is_datetime < 0) throw_pending_as_velk_error();
  if (is_datetime == 0) return std::nullopt;
  Ref timezone = checked_attribute(datetime_module.get(), "timezone");
  Ref utc = checked_attribute(timezone.get(), "utc");
  Ref tzinfo = checked_attribute(value, "tzinfo");
  const int is_utc = PyObject_RichCompareBool(tzinfo.get(), utc.get(), Py_EQ);
  if (is_utc < 0) throw_pending_as_velk_error();
  if (is_utc == 0) return std::nullopt;
  const time::CivilDate date{int_attribute(value, "year"), static_cast<unsigned>(int_attribute(value, "month")),
                             static_cast<unsigned>(int_attribute(value, "day"))};
  const std::int64_t seconds = time::days_from_civil(date) * time::kSecondsPerDay +
                               int_attribute(value, "hour") * 3600 + int_attribute(value, "minute") * 60 +
                               int_attribute(value, "second");
  return time::UtcInstant{seconds, static_cast<std::uint32_t>(int_attribute(value, "microsecond") * 1000)};
}

spec::ColValue column_value(PyObject* value) {
  if (PyBool_Check(value)) return value == Py_True;
  if (PyLong_Check(value)) {
    return converting_python_errors([&] { return FromPython<std::int64_t>::convert(value); });
  }
  if (PyFloat_Check(value)) return PyFloat_AsDouble(value);
  if (PyUnicode_Check(value)) return std::string(utf8_view(value));
  if (std::optional<time::UtcInstant> instant = utc_datetime(value)) return *instant;
  if (PyList_Check(value)) {
    spec::ColValueList items;
    for (Py_ssize_t index = 0; index < PyList_Size(value); ++index) {
      items.push_back(column_value(PyList_GetItem(value, index)));
    }
    return items;
  }
  Json details = Json::object();
  details["python_type"] = python_type_name(value);
  details["accepted"] = text_array(kAcceptedValueTypes);
  throw split_rule_error("unsupported split column value type", std::move(details));
}

// The dict itself, else what `to_dict()` gives, else the object.
Ref card_ref_mapping(PyObject* card_ref) {
  if (PyDict_Check(card_ref)) return Ref::borrow(card_ref);
  Ref to_dict = Ref::steal(PyObject_GetAttrString(card_ref, "to_dict"));
  if (!to_dict) {
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) {
      throw_pending_as_velk_error();
    }
    PyErr_Clear();
    return Ref::borrow(card_ref);
  }
  return converting_python_errors([&] { return Ref::checked(PyObject_CallNoArgs(to_dict.get())); });
}

Json card_ref_json(PyObject* mapping) {
  try {
    return py_to_json_value(mapping);
  } catch (const PythonError& error) {
    throw split_rule_error("materialized split card_ref must be a CardRef mapping",
                           Json{{"source", exception_text(error.value())}});
  } catch (const spec::VelkError& error) {
    throw split_rule_error("materialized split card_ref must be a CardRef mapping", Json{{"source", error.message()}});
  }
}

}  // namespace

spec::SplitStrategy column_split(const std::string& column, const std::string& op, PyObject* value) {
  if (!spec::is_valid_identifier(column, spec::kShortNameMinLength)) {
    Json details = Json::object();
    details["field"] = "col";
    details["value"] = column;
    details["source"] = std::string(spec::identifier_error_text(spec::IdentifierErrorKind::InvalidToken));
    throw split_rule_error("invalid split column name " + text::debug_quoted(column), std::move(details));
  }
  const OperatorText* matched = nullptr;
  for (const OperatorText& candidate : kOperators) {
    if (candidate.text == op) matched = &candidate;
  }
  if (matched == nullptr) {
    Json details = Json::object();
    details["field"] = "op";
    details["got"] = op;
    details["accepted"] = text_array(kAcceptedOperators);
    throw split_rule_error("invalid split operator " + text::debug_quoted(op), std::move(details));
  }
  return spec::ColumnRule{column, matched->op, column_value(value)};
}

spec::SplitStrategy materialized_split(PyObject* card_ref) {
  Ref mapping = card_ref_mapping(card_ref);
  Json value = card_ref_json(mapping.get());
  spec::CardRef ref;
  try {
    ref = record::read_from_value<spec::CardRef>(value);
  } catch (const ReadError& error) {
    Json details = Json::object();
    details["source"] = std::string(error.what());
    details["value"] = std::move(value);
    throw split_rule_error("materialized split card_ref must be a valid CardRef", std::move(details));
  }
  if (ref.kind != spec::CardKind::Artifact) {
    throw split_rule_error("materialized split references must target Artifact cards",
                           Json{{"kind", std::string(spec::card_kind_name(ref.kind))}});
  }
  return spec::Ref{std::move(ref)};
}

spec::SplitStrategy index_range_split(std::int64_t start, std::int64_t stop) {
  if (start < 0 || stop < 0 || stop < start) {
    Json details = Json::object();
    details["start"] = start;
    details["stop"] = stop;
    throw split_rule_error("index range splits require non-negative start <= stop", std::move(details));
  }
  return spec::IndexRange{start, stop};
}

spec::SplitStrategy indices_split(const std::vector<std::int64_t>& values) {
  if (values.empty()) {
    throw split_rule_error("indices splits require at least one value", Json{{"values", Json::array()}});
  }
  std::unordered_set<std::int64_t> seen;
  for (std::int64_t value : values) {
    if (value < 0 || !seen.insert(value).second) {
      Json listed = Json::array();
      for (std::int64_t given : values) listed.push_back(given);
      throw split_rule_error("indices splits require non-negative unique values", Json{{"values", std::move(listed)}});
    }
  }
  return spec::RowIndices(values);
}

}  // namespace velk::python

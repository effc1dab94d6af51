#include "python/registry/card_listing.hpp"

#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include "base/failure/read_error.hpp"
#include "python/binding/binding.hpp"
#include "python/cards/card_kind_class.hpp"
#include "python/convert/exception_text.hpp"
#include "python/errors/utils_error.hpp"
#include "python/runtime/run_blocking.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/filter/filter_parse.hpp"
#include "spec/identity/identifier_rules.hpp"

namespace velk::python {
namespace {

constexpr std::array<std::string_view, 8> kListKeywords = {
    "space", "name", "version_range", "status", "filter", "include_prerelease", "limit", "cursor",
};

spec::VelkError kind_error(std::string message) {
  return spec::VelkError(spec::VelkErrorKind::Validation, std::move(message), Json{{"field", "kind"}});
}

// A Python failure while the keywords are read reaches the caller as the
// boundary's failure naming the exception.
template <class Read>
auto reading_keyword(Read&& read) -> decltype(read()) {
  try {
    return read();
  } catch (const PythonError& error) {
    throw UtilsError::python(exception_text(error.value()));
  }
}

PyObject* keyword_value(PyObject* filters, std::string_view key) {
  if (filters == nullptr) return nullptr;
  PyObject* value = PyDict_GetItemString(filters, std::string(key).c_str());  // borrowed
  return value == Py_None ? nullptr : value;
}

std::optional<std::string> text_keyword(PyObject* filters, std::string_view key) {
  PyObject* value = keyword_value(filters, key);
  if (value == nullptr) return std::nullopt;
  return reading_keyword([&] { return FromPython<std::string>::convert(value); });
}

std::optional<std::int32_t> limit_keyword(PyObject* filters) {
  PyObject* value = keyword_value(filters, "limit");
  if (value == nullptr) return std::nullopt;
  return reading_keyword([&] {
    const std::int64_t limit = FromPython<std::int64_t>::convert(value);
    if (limit < std::numeric_limits<std::int32_t>::min()) {
      throw PythonError::with_message(PyExc_OverflowError, "number too small to fit in target type");
    }
    if (limit > std::numeric_limits<std::int32_t>::max()) {
      throw PythonError::with_message(PyExc_OverflowError, "number too large to fit in target type");
    }
    return static_cast<std::int32_t>(limit);
  });
}

// The first key outside the eight, in the dictionary's order.
void refuse_unknown_keywords(PyObject* filters) {
  if (filters == nullptr) return;
  Py_ssize_t position = 0;
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  while (PyDict_Next(filters, &position, &key, &value) != 0) {
    const std::string name = reading_keyword([&] { return FromPython<std::string>::convert(key); });
    bool known = false;
    for (const std::string_view keyword : kListKeywords) known = known || keyword == name;
    if (!known) throw UtilsError::python("TypeError: list() got an unexpected keyword argument '" + name + "'");
  }
}

struct ListFilters {
  std::optional<std::string> space;
  std::optional<std::string> name;
  std::optional<std::string> version_range;
  std::optional<std::string> status;
  std::optional<std::string> filter;
  bool include_prerelease = false;
  std::optional<std::int32_t> limit;
  std::optional<std::string> cursor;
};

ListFilters read_list_filters(PyObject* filters) {
  refuse_unknown_keywords(filters);
  ListFilters read;
  read.space = text_keyword(filters, "space");
  read.name = text_keyword(filters, "name");
  read.version_range = text_keyword(filters, "version_range");
  read.status = text_keyword(filters, "status");
  read.filter = text_keyword(filters, "filter");
  if (PyObject* value = keyword_value(filters, "include_prerelease")) {
    read.include_prerelease = reading_keyword([&] { return FromPython<bool>::convert(value); });
  }
  read.limit = limit_keyword(filters);
  read.cursor = text_keyword(filters, "cursor");
  return read;
}

client::CardStatus lifecycle_status(const std::string& text) {
  try {
    return client::read_card_status_filter(text);
  } catch (const ReadError& error) {
    throw spec::VelkError(spec::VelkErrorKind::DataValidation, "unknown Card lifecycle status: " + error.message());
  }
}

client::ListCardsQuery list_query(std::optional<spec::CardKind> kind, ListFilters filters) {
  if (filters.space) check_registry_identifier("space", *filters.space);
  if (filters.name) check_registry_identifier("name", *filters.name);
  client::ListCardsQuery query;
  query.kind = kind;
  if (filters.status) query.status = lifecycle_status(*filters.status);
  if (filters.filter) query.filter = spec::parse_filter_query(*filters.filter);
  query.space = std::move(filters.space);
  query.name = std::move(filters.name);
  query.version_range = std::move(filters.version_range);
  query.include_prerelease = filters.include_prerelease;
  query.limit = filters.limit;
  query.cursor = std::move(filters.cursor);
  return query;
}

// The task owns copies of the handle and the query for as long as it runs.
runtime::Task<client::ListCardsResponse> list_task(client::Cards cards, client::ListCardsQuery query) {
  co_return co_await cards.list(query);
}

runtime::Task<spec::CardRef> resolve_latest_task(client::Cards cards, spec::CardKind kind, std::string space,
                                                 std::string name) {
  co_return co_await cards.resolve_latest(kind, space, name);
}

}  // namespace

spec::CardKind card_kind_argument(PyObject* kind) {
  std::string text;
  if (PyUnicode_Check(kind)) {
    text = FromPython<std::string>::convert(kind);
  } else {
    Ref name = Ref::steal(PyObject_GetAttrString(kind, "name"));
    if (!name || !PyUnicode_Check(name.get())) {
      PyErr_Clear();
      throw kind_error("kind must be a CardKind or kind name");
    }
    text = FromPython<std::string>::convert(name.get());
  }
  if (const std::optional<spec::CardKind> known = spec::card_kind_from_name(text)) return *known;
  throw kind_error("unknown card kind: " + text);
}

void check_registry_identifier(std::string_view field, const std::string& text) {
  if (spec::is_valid_identifier(text, spec::kIdentifierMinLength)) return;
  throw spec::VelkError(spec::VelkErrorKind::Validation, "identifier must match [a-z][a-z0-9_-]{2,63}",
                        Json{{"field", field}});
}

CardListPage list_registry_cards(const CardsContext& context, std::optional<spec::CardKind> kind, PyObject* filters) {
  const client::Cards& cards = connected_cards(context);
  client::ListCardsQuery query = list_query(kind, read_list_filters(filters));
  return card_list_page(run_blocking_traced(list_task(cards, std::move(query))));
}

spec::CardRef resolve_latest_card(const client::Cards& cards, spec::CardKind kind, const std::string& space,
                                  const std::string& name) {
  check_registry_identifier("space", space);
  check_registry_identifier("name", name);
  return run_blocking_traced(resolve_latest_task(cards, kind, space, name));
}

}  // namespace velk::python

#include "python/data/split_class.hpp"

#include <utility>

#include "python/binding/module.hpp"
#include "python/data/data_arguments.hpp"
#include "python/data/split_rules.hpp"
#include "python/records/record_into_python.hpp"

namespace velk::python {
namespace {

using spec::SplitStrategy;

SplitStrategy split_column(std::string col, std::string op, PyObject* value) { return column_split(col, op, value); }

SplitStrategy split_materialized(PyObject* card_ref) { return materialized_split(card_ref); }

SplitStrategy split_index_range(std::int64_t start, std::int64_t stop) { return index_range_split(start, stop); }

SplitStrategy split_indices(std::vector<std::int64_t> values) { return indices_split(values); }

Ref split_strategy_mapping(const SplitStrategy& strategy) { return record_into_python(strategy); }

}  // namespace

template <>
const ClassSpec& class_spec<SplitStrategy>() {
  static const ClassSpec spec =
      ClassBuilder<SplitStrategy>("Split", "velk.data", "Python-facing builder for a Velk `SplitStrategy`.")
          .static_method<"column(col, op, value: object)", &split_column>(
              "Select rows whose column `col` satisfies `op` against `value`.\n\n"
              "`op` is one of `==`, `!=`, `<`, `<=`, `>`, `>=`, or `in`; `value` is a\n"
              "`bool`, `int`, `float`, `str`, `datetime`, or a list of those.\n\n"
              "# Errors\nReturns `VELK_DATA_400_INVALID_SPLIT_RULE` for an invalid column name,\n"
              "unknown operator, or unsupported value type.")
          .static_method<"materialized(card_ref: velk.cards.CardRef | JsonObject)", &split_materialized>(
              "Use rows already materialized in the Artifact card `card_ref` names.\n\n"
              "# Errors\nReturns `VELK_DATA_400_INVALID_SPLIT_RULE` when `card_ref` is not a\n"
              "valid `CardRef` or does not target an Artifact card.")
          .static_method<"index_range(start, stop)", &split_index_range>(
              "Select the half-open row index range `[start, stop)`.\n\n"
              "# Errors\nReturns `VELK_DATA_400_INVALID_SPLIT_RULE` when a bound is negative or\n`start > stop`.")
          .static_method<"indices(values)", &split_indices>(
              "Select explicit row indices.\n\n"
              "# Errors\nReturns `VELK_DATA_400_INVALID_SPLIT_RULE` when `values` is empty or\n"
              "contains a negative or duplicate index.")
          .getter<&split_strategy_mapping, "JsonObject">(
              "strategy",
              "Serialized split strategy; the same value `to_dict` returns.\n\n"
              "# Errors\nReturns a Velk error when JSON conversion fails.")
          .method<"to_dict() -> JsonObject", &split_strategy_mapping>(
              "Return this split strategy as a JSON-compatible dictionary.\n\n"
              "# Errors\nReturns a Velk error when JSON conversion fails.")
          .not_subclassable()
          .build();
  return spec;
}

Ref split_into_python(SplitStrategy strategy) { return new_instance<SplitStrategy>(std::move(strategy)); }

}  // namespace velk::python

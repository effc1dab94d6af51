#include "python/data/dim_class.hpp"

#include <optional>
#include <string>
#include <utility>

#include "base/record/record.hpp"
#include "base/text/debug.hpp"

namespace velk::python {
namespace {

using spec::Dim;

Dim dim_fixed(std::int64_t length) { return Dim::fixed(length); }
Dim dim_dynamic(std::optional<std::string> name) { return Dim::dynamic(std::move(name)); }

std::string dim_kind(const Dim& dim) { return dim.is_fixed() ? "Fixed" : "Dynamic"; }
std::optional<std::int64_t> dim_length(const Dim& dim) {
  return dim.is_fixed() ? std::optional<std::int64_t>(dim.length()) : std::nullopt;
}
std::optional<std::string> dim_name(const Dim& dim) { return dim.is_fixed() ? std::nullopt : dim.dynamic_name(); }

std::string dim_repr(const Dim& dim) {
  if (dim.is_fixed()) return "Dim.fixed(" + std::to_string(dim.length()) + ")";
  if (!dim.dynamic_name()) return "Dim.dynamic()";
  return "Dim.dynamic(" + text::debug_quoted(*dim.dynamic_name()) + ")";
}

std::optional<bool> dim_compare(const Dim& left, const Dim& right, CompareOp op) {
  if (op != CompareOp::equal && op != CompareOp::not_equal) return std::nullopt;
  return (left == right) == (op == CompareOp::equal);
}

}  // namespace

std::vector<spec::Dim> dims_from_json_value(const Json& value) {
  return record::read_from_value<std::vector<spec::Dim>>(value);
}

template <>
const ClassSpec& class_spec<Dim>() {
  static const ClassSpec spec =
      ClassBuilder<Dim>("Dim", "velk.data",
                        "Python-facing projection of one Velk shape [`Dim`].\n\n"
                        "Shapes read back as typed dimensions (`Dim.fixed(3)`,\n"
                        "`Dim.dynamic(\"batch\")`) instead of serialized `{\"kind\", \"value\"}` maps, and\n"
                        "`FieldSpec(shape=[...])` accepts them directly. Shape invariants such as\n"
                        "positive fixed lengths stay with the owning spec validator.")
          .static_method<"fixed(length)", &dim_fixed>("Declare a fixed, known dimension length.")
          .static_method<"dynamic(name=None)", &dim_dynamic>(
              "Declare a dynamic dimension, optionally named such as `\"batch\"`.")
          .getter<&dim_kind>("kind", "Return `\"Fixed\"` or `\"Dynamic\"`.")
          .getter<&dim_length>("length", "Return the fixed length, or `None` for a dynamic dimension.")
          .getter<&dim_name>("name", "Return the dynamic dimension name, or `None` when fixed or unnamed.")
          .repr<&dim_repr>()
          .compare<&dim_compare>()
          .not_subclassable()
          .build();
  return spec;
}

}  // namespace velk::python

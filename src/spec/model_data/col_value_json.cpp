#include "spec/model_data/col_value_json.hpp"

#include <cmath>
#include <type_traits>

#include "base/time/rfc3339_format.hpp"

namespace velk::spec {

Json col_value_to_json_value(const ColValue& value) {
  return std::visit(
      [](const auto& held) -> Json {
        using Held = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<Held, std::int64_t>) {
          return held >= 0 ? Json(static_cast<std::uint64_t>(held)) : Json(held);
        } else if constexpr (std::is_same_v<Held, double>) {
          return std::isfinite(held) ? Json(held) : Json();
        } else if constexpr (std::is_same_v<Held, time::UtcInstant>) {
          return Json(time::rfc3339_z_text(held));
        } else if constexpr (std::is_same_v<Held, ColValueList>) {
          Json array = Json::array();
          for (const ColValue& element : held) array.push_back(col_value_to_json_value(element));
          return array;
        } else {
          return Json(held);
        }
      },
      static_cast<const ColValue::variant&>(value));
}

}  // namespace velk::spec

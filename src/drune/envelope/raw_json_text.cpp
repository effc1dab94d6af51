#include "drune/envelope/raw_json_text.hpp"

#include "base/json/json_writer.hpp"

namespace velk::drune {

RawJsonText raw_json_text_of(const Json& value) { return RawJsonText{json::compact_json_text(value)}; }

}  // namespace velk::drune

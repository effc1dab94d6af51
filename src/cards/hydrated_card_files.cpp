#include "cards/hydrated_card_files.hpp"

#include "base/record/record.hpp"

namespace velk::cards {

Json card_metadata_to_json_value(const Metadata& metadata) { return record::write_value(metadata); }

Json origin_to_json_value(const Origin& origin) { return record::write_value(origin); }

Json relationships_to_json_value(const Relationships& relationships) { return record::write_value(relationships); }

Json card_status_to_json_value(const Status& status) { return record::write_value(status); }

std::string write_json_value_yaml(const Json& value) { return record::write_yaml(value); }

}  // namespace velk::cards

#include "spec/common/label_map.hpp"

#include <string_view>

#include "base/record/record.hpp"
#include "spec/common/metadata_rules.hpp"

namespace velk::spec {

LabelMap read_label_map(record::Source& source) {
  if (source.peek_for(record::Kind::Object) != record::Kind::Object) source.fail_invalid_type("a map");
  LabelMap labels;
  source.enter_object();
  record::within(source, record::Container::Object, [&] {
    while (auto key = source.next_key()) {
      if (!is_valid_metadata_key(*key)) {
        source.fail_here(std::string(metadata_rule_message(MetadataRuleError::InvalidKey)));
      }
      std::string value = record::read_text(source);
      if (!is_valid_label_value(value)) {
        source.fail_here(std::string(metadata_rule_message(MetadataRuleError::InvalidLabelValue)));
      }
      labels.insert_or_assign(std::move(*key), std::move(value));
    }
    source.leave_object();
  });
  return labels;
}

void LabelMapCodec::write(record::Sink& sink, const LabelMap& labels) {
  sink.begin_object();
  for (const auto& [key, value] : labels) {
    sink.key(key);
    sink.string(value);
  }
  sink.end_object();
}

}  // namespace velk::spec

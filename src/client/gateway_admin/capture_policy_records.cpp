#include "client/gateway_admin/capture_policy_records.hpp"

#include "client/gateway_admin/gateway_value_codecs.hpp"

namespace velk::client {

using PayloadFieldsCodec = EnumSetCodec<GatewayPayloadField>;

const record::Enumeration<GatewayCaptureMode>& describe(record::Tag<GatewayCaptureMode>) {
  static const record::Enumeration<GatewayCaptureMode> spec("GatewayCaptureMode",
                                                            {
                                                                {GatewayCaptureMode::Disabled, "disabled"},
                                                                {GatewayCaptureMode::Metadata, "metadata"},
                                                                {GatewayCaptureMode::Payload, "payload"},
                                                            });
  return spec;
}

const record::Enumeration<GatewayPayloadField>& describe(record::Tag<GatewayPayloadField>) {
  static const record::Enumeration<GatewayPayloadField> spec(
      "GatewayPayloadField", {{GatewayPayloadField::Request, "request"}, {GatewayPayloadField::Response, "response"}});
  return spec;
}

const record::RecordSpec& describe(record::Tag<GatewayCapturePolicy>) {
  using namespace velk::record;
  static const RecordSpec spec(
      "GatewayCapturePolicy", Unknown::Refuse,
      {
          required<&GatewayCapturePolicy::mode>("mode"),
          required<&GatewayCapturePolicy::payload_fields, PayloadFieldsCodec>("payload_fields"),
          required<&GatewayCapturePolicy::version, NonzeroCountCodec>("version"),
      });
  return spec;
}

const record::RecordSpec& describe(record::Tag<GatewayCapturePolicyWrite>) {
  using namespace velk::record;
  static const RecordSpec spec(
      "GatewayCapturePolicyWrite", Unknown::Refuse,
      {
          required<&GatewayCapturePolicyWrite::mode>("mode"),
          required<&GatewayCapturePolicyWrite::payload_fields, PayloadFieldsCodec>("payload_fields"),
      });
  return spec;
}

GatewayCapturePolicy parse_capture_policy_json(std::string_view text) {
  return record::read_from_text<GatewayCapturePolicy>(text);
}

GatewayCapturePolicyWrite capture_policy_write_from_json_value(const Json& value) {
  return record::read_from_value<GatewayCapturePolicyWrite>(value);
}

Json capture_policy_to_json_value(const GatewayCapturePolicy& policy) { return record::write_value(policy); }

}  // namespace velk::client

#include "ingest/queue/queue_error.hpp"

#include <utility>

namespace velk::ingest {

using spec::GandrelError;
using spec::GandrelErrorKind;
using spec::VelkError;
using spec::VelkErrorKind;

QueueError QueueError::closed_to_admission() {
  return {Kind::ClosedToAdmission, "queue full: the producer is closed to admission"};
}

QueueError QueueError::backpressure() {
  return {Kind::Backpressure, "queue backpressure: handle-wide bounded envelope is saturated"};
}

QueueError QueueError::flush_timeout() { return {Kind::FlushTimeout, "flush timed out before the drain deadline"}; }

QueueError QueueError::payload_too_large() {
  return {Kind::PayloadTooLarge,
          "payload too large: a row exceeds max_message_bytes or a record exceeds the client byte budget"};
}

QueueError QueueError::invalid_config(std::string field, std::string reason) {
  QueueError error(Kind::InvalidConfig, "queue configuration invalid: " + field + ": " + reason);
  error.field_ = std::move(field);
  error.reason_ = std::move(reason);
  return error;
}

QueueError QueueError::schema_parse(std::string text) {
  QueueError error(Kind::SchemaParse, "schema parse: " + text);
  error.reason_ = std::move(text);
  return error;
}

QueueError QueueError::reserved_column(std::string text) {
  QueueError error(Kind::ReservedColumn, "reserved column: " + text);
  error.reason_ = std::move(text);
  return error;
}

QueueError QueueError::contract_refused(GandrelError refusal) {
  VelkError carried(std::move(refusal));
  QueueError error(Kind::ContractRefused, "gandrel contract refused: " + carried.text());
  error.carried_ = std::move(carried);
  return error;
}

QueueError QueueError::sink(VelkError cause) {
  QueueError error(Kind::Sink, "sink error: " + cause.text());
  error.carried_ = std::move(cause);
  return error;
}

VelkError QueueError::to_velk_error() const {
  switch (kind_) {
    case Kind::ClosedToAdmission:
    case Kind::Backpressure: return VelkError(VelkErrorKind::ClientQueueFull, what(), Json::object());
    case Kind::FlushTimeout: return VelkError(VelkErrorKind::ClientFlushTimeout, what(), Json::object());
    case Kind::PayloadTooLarge: return VelkError(VelkErrorKind::ClientPayloadTooLarge, what(), Json::object());
    case Kind::InvalidConfig:
      return VelkError(VelkErrorKind::ClientConfigInvalid, what(), Json{{"field", field_}, {"reason", reason_}});
    case Kind::SchemaParse: return VelkError(GandrelError(GandrelErrorKind::SchemaParse, {reason_}));
    case Kind::ReservedColumn: return VelkError(GandrelError(GandrelErrorKind::ReservedColumn, {reason_}));
    case Kind::ContractRefused:
    case Kind::Sink: return *carried_;
  }
  return *carried_;
}

}  // namespace velk::ingest

#pragma once

// The error of every ingest queue and producer operation, with the display
// text of its kind, and the catalogue error it is raised as. The gandrel
// client's GandrelSinkError carries it as its Queue kind.

#include <optional>
#include <string>
#include <string_view>

#include "spec/error/catalogue_failure.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::ingest {

class QueueError : public spec::CatalogueFailure {
 public:
  enum class Kind {
    ClosedToAdmission,
    Backpressure,
    FlushTimeout,
    PayloadTooLarge,
    InvalidConfig,
    SchemaParse,
    ReservedColumn,
    ContractRefused,
    Sink,
  };

  // "queue full: the producer is closed to admission"
  static QueueError closed_to_admission();
  // "queue backpressure: handle-wide bounded envelope is saturated"
  static QueueError backpressure();
  // "flush timed out before the drain deadline"
  static QueueError flush_timeout();
  // "payload too large: a row exceeds max_message_bytes or a record exceeds
  // the client byte budget"
  static QueueError payload_too_large();
  // "queue configuration invalid: <field>: <reason>"
  static QueueError invalid_config(std::string field, std::string reason);
  // "schema parse: <text>"
  static QueueError schema_parse(std::string text);
  // "reserved column: <text>"
  static QueueError reserved_column(std::string text);
  // "gandrel contract refused: <the service error's text>"
  static QueueError contract_refused(spec::GandrelError error);
  // "sink error: <the send path's error text>"
  static QueueError sink(spec::VelkError error);

  Kind kind() const { return kind_; }
  // InvalidConfig's field and reason; SchemaParse's and ReservedColumn's
  // text as `reason`.
  const std::string& field() const { return field_; }
  const std::string& reason() const { return reason_; }

  // ClosedToAdmission and Backpressure: VELK_CLIENT_429_QUEUE_FULL;
  // FlushTimeout: VELK_CLIENT_504_FLUSH_TIMEOUT; PayloadTooLarge:
  // VELK_CLIENT_413_PAYLOAD_TOO_LARGE; InvalidConfig:
  // VELK_CLIENT_400_CONFIG_INVALID with {"field", "reason"}, each with the
  // display text as message. SchemaParse and ReservedColumn: the service's
  // errors of those kinds with the text; ContractRefused and Sink: the
  // error they carry.
  spec::VelkError to_velk_error() const override;

 private:
  QueueError(Kind kind, std::string text) : CatalogueFailure(std::move(text)), kind_(kind) {}

  Kind kind_;
  std::string field_;
  std::string reason_;
  std::optional<spec::VelkError> carried_;
};

}  // namespace velk::ingest

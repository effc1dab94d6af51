#pragma once

// The one error of every gandrel client operation, and the platform error
// each of its kinds is shown as.

#include <optional>
#include <string>
#include <variant>

#include "client/error/client_error.hpp"
#include "ingest/queue/queue_error.hpp"
#include "spec/error/catalogue_failure.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/error/velk_problem.hpp"

namespace velk::gandrel {

class GandrelSinkError : public spec::CatalogueFailure {
 public:
  // A failure that already has its platform form.
  struct Velk {
    spec::VelkError error;
  };
  // The query reply broke the stream protocol.
  struct StreamProtocol {
    std::string text;
  };
  // A frame's Arrow content does not fit the stream, or a collected result
  // cannot be encoded.
  struct StreamContent {
    std::string text;
  };
  // The reply ended without a terminal frame.
  struct StreamIncomplete {};
  // A terminal frame of a failed query, with its problem document if any.
  struct QueryFailed {
    std::optional<spec::VelkProblem> problem;
  };
  struct ResultTooLarge {};
  // A row insert or registration without a bound table.
  struct NoActiveTable {};
  // The ingest queue's error (also of table configuration).
  struct Queue {
    ingest::QueueError error;
  };
  // A row of a query answer that does not map into its record.
  struct RowDeserialization {
    std::string text;
  };
  // Building or dialling a client.
  struct Client {
    client::ClientError error;
  };
  using Failure = std::variant<Velk, StreamProtocol, StreamContent, StreamIncomplete, QueryFailed, ResultTooLarge,
                               NoActiveTable, Queue, RowDeserialization, Client>;

  // what() is the carried error's text, or the kind's own text.
  explicit GandrelSinkError(Failure failure);

  const Failure& failure() const noexcept { return failure_; }

  // The platform error of each kind, by the to_velk_error overloads below:
  // Velk and a queue Sink unchanged; the stream kinds as the family's
  // QueryStreamProtocol (their texts dropped) and QueryStreamIncomplete; a
  // failed query by its problem's code, detail and details
  // (QueryExecutionFailed without one); ResultTooLarge and NoActiveTable as
  // the family's; RowDeserialization as ClientRowDeserialization with the
  // text; the queue's and the client's errors by their own conversions.
  // Never fails; the error is not changed.
  spec::VelkError to_velk_error() const override;

 private:
  Failure failure_;
};

spec::VelkError to_velk_error(const GandrelSinkError::Velk& failure);
spec::VelkError to_velk_error(const GandrelSinkError::StreamProtocol& failure);
spec::VelkError to_velk_error(const GandrelSinkError::StreamContent& failure);
spec::VelkError to_velk_error(const GandrelSinkError::StreamIncomplete& failure);
spec::VelkError to_velk_error(const GandrelSinkError::QueryFailed& failure);
spec::VelkError to_velk_error(const GandrelSinkError::ResultTooLarge& failure);
spec::VelkError to_velk_error(const GandrelSinkError::NoActiveTable& failure);
spec::VelkError to_velk_error(const GandrelSinkError::Queue& failure);
spec::VelkError to_velk_error(const GandrelSinkError::RowDeserialization& failure);
spec::VelkError to_velk_error(const GandrelSinkError::Client& failure);

}  // namespace velk::gandrel

#pragma once

// One JSON row of a write, converted straight into the packed row a
// producer stages, for tables whose user fields are all scalars or
// Variants. The row's text is skimmed once (its names read, its values'
// syntax checked), each member's value text going to its column as it is
// met, a boolean, number or text of a scalar column read into its value
// and an open value encoded as its Variant on the way; then each column
// reads whatever text is left to it whole and writes its one-row arrays in
// the packed form, so a row costs no schema, array, view or member list of
// its own. A row the columns take has then been read whole, as the JSON
// reader would read it; one they refuse, or one with a member given twice,
// is read again by the JSON reader's rules first, whose refusal comes
// before theirs. The packed row, its estimate and every refusal are those
// of the row built into a one-row batch by the row batch builder and read
// by the admission.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ingest/batch/packed_row.hpp"
#include "ingest/batch/row_cell.hpp"
#include "ingest/batch/row_members.hpp"
#include "ingest/batch/scalar_column.hpp"
#include "ingest/variant/json_to_variant.hpp"
#include "spec/table/arrow_type.hpp"

namespace velk::ingest {

// A converted row: the packed row and its byte estimate.
struct WrittenRow {
  PackedRow row;
  std::uint64_t estimate = 0;
};

class ProducerRowWriter final : private RowMemberVisitor {
 public:
  // The writer of the producer fields (the user fields, then "card_uid" and
  // "run_id") and their schema; nothing when a user field is neither a
  // Variant nor a scalar the builder converts.
  static std::unique_ptr<ProducerRowWriter> for_fields(const std::vector<spec::table::ArrowField>& fields,
                                                       const ArrowSchema& schema);

  // The row (the cell of the row's JSON text, without text for a row
  // without value) with the producer texts. The text is read as the JSON
  // reader reads it, a text it refuses being a SchemaParse "row {i} is not
  // valid JSON: {reason}" (the literal null is a row without value); then
  // the builder's refusals, or a SchemaParse "record batch assembly
  // failed: " with the Arrow text for a null in a non-nullable column.
  // One thread at a time.
  BuildResult<WrittenRow> write(const RowCell& cell, const std::optional<std::string>& card_uid,
                                const std::optional<std::string>& run_id);

  ProducerRowWriter(const ProducerRowWriter&) = delete;
  ProducerRowWriter& operator=(const ProducerRowWriter&) = delete;

 private:
  // How a column's one-row arrays hold a value (by its Arrow storage type).
  enum class Store : std::uint8_t { kBit, kSigned, kUnsigned, kFloat32, kFloat64, kText, kFixedBinary, kVariant };
  struct Column {
    const spec::table::ArrowField* field = nullptr;
    // Its conversions of a text and straight from the row's reading; none
    // for a Variant (nor the second for a type it does not take).
    ScalarReader read = nullptr;
    ScalarValueReader lex = nullptr;
    Store store = Store::kVariant;
    // The bytes of an element, of a fixed-size binary or of a text's offset.
    std::size_t width = 0;
    // A Variant's place in variants_.
    std::size_t variant = 0;
  };
  // A Variant column's encoder, holding the Variant of the row's member
  // once read, and its issue.
  struct VariantSlot {
    JsonVariantEncoder encoder;
    std::optional<VariantIssue> issue;
  };

  ProducerRowWriter() = default;
  // A member of the row being read: its column found (or its name kept
  // when it is the first undeclared one in name order), its value read
  // into the column's value when the column reads it straight; then its
  // value text to that column.
  bool value(std::string_view name, json::Lexer& lexer) override;
  void member(std::string_view value) override;
  std::optional<RowBatchFailure> read_members(const RowCell& cell, bool& absent);
  RowBatchFailure refusal(const RowCell& cell, RowBatchFailure failure);
  std::optional<RowBatchFailure> write_user_columns(std::uint64_t row, bool absent);
  void write_scalar(const Column& column, const std::optional<ScalarValue>& value);
  void write_text(std::string_view text, bool null, std::size_t offset_width);

  std::vector<spec::table::ArrowField> user_fields_;
  std::vector<Column> columns_;
  // The user fields' names in byte order, with their columns.
  std::vector<std::pair<std::string_view, std::size_t>> columns_by_name_;
  // The column of the member at each place of the last row (kNoColumn for
  // an undeclared name), tried first for the member at that place.
  std::vector<std::size_t> columns_by_place_;
  // The row being written: each column's member text and the value read
  // from it on the way, the column of the member being read, its members so
  // far, the first undeclared name, whether a column's member came twice,
  // and whether its text has been read whole as the JSON reader reads it.
  std::vector<std::optional<std::string_view>> values_;
  std::vector<std::optional<ScalarValue>> read_;
  std::size_t current_ = 0;
  std::size_t members_ = 0;
  std::optional<std::string> undeclared_;
  bool repeated_ = false;
  bool read_whole_ = false;
  // Zero bytes for the element of a null in the widest fixed-width column.
  std::string zeros_;
  std::string scratch_;
  std::vector<VariantSlot> variants_;
  PackedRowWriter packed_;
};

}  // namespace velk::ingest

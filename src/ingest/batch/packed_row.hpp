#pragma once

// One row of a record batch kept as one flat block of memory: for every
// array of the batch's tree, in pre-order, its length, offset and null
// count and the bytes of each of its buffers. Rows wait for a seal in this
// form: one allocation a row, and read back through an array view of the
// batch's schema without rebuilding any array.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "nanoarrow/nanoarrow.hpp"

namespace velk::ingest {

class PackedRow {
 public:
  // The batch the view reads (set to an array of one row) as a packed row.
  static PackedRow pack(const ArrowArrayView& view);

  // A batch of one row still being appended to by nanoarrow's appenders
  // (from empty, not yet finished), packed as pack() packs the view of the
  // finished batch; `layout` is a view initialised from the batch's schema
  // and gives each array's buffers.
  static PackedRow pack_appended(const ArrowArrayView& layout, ArrowArray& array);

  // Points the view, initialised from the schema of the packed batch, at
  // this row's buffers; it reads the row while this object lives unchanged.
  void load_into(ArrowArrayView& view) const;

  // The bytes the row holds.
  std::size_t byte_size() const { return words_.size() * sizeof(std::uint64_t); }

 private:
  // Whole words keep every buffer 8-byte aligned for the view's reads.
  std::vector<std::uint64_t> words_;
};

}  // namespace velk::ingest

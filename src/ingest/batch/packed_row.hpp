#pragma once

// One row of a record batch kept as one flat block of memory: for every
// array of the batch's tree, in pre-order, its length, offset and null
// count and the bytes of each of its buffers. Rows wait for a seal in this
// form: one allocation a row, and read back through an array view of the
// batch's schema without rebuilding any array.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "nanoarrow/nanoarrow.hpp"

namespace velk::ingest {

class PackedRow {
 public:
  // The batch the view reads (set to an array of one row) as a packed row.
  static PackedRow pack(const ArrowArrayView& view);

  // Points the view, initialised from the schema of the packed batch, at
  // this row's buffers; it reads the row while this object lives unchanged.
  void load_into(ArrowArrayView& view) const;

  // The bytes the row holds.
  std::size_t byte_size() const { return words_.size() * sizeof(std::uint64_t); }

 private:
  friend class PackedRowWriter;

  // Whole words keep every buffer 8-byte aligned for the view's reads.
  std::vector<std::uint64_t> words_;
};

// Writes a one-row batch straight in the packed form, for a writer that
// knows the layout of the batch's schema: each array of its tree in
// pre-order, then each of that array's buffers in layout order (a view of
// the finished batch has no validity bitmap for an array without nulls,
// and every other buffer). Kept from one row to the next.
class PackedRowWriter {
 public:
  // Starts a row.
  void clear() {
    size_ = 0;
    in_columns_ = false;
    column_bytes_ = 0;
  }
  // The next array, of one row.
  void array(std::int64_t null_count) {
    in_columns_ = size_ > 0;
    std::uint64_t* word = grow(3);
    word[0] = 1;
    word[1] = 0;
    word[2] = static_cast<std::uint64_t>(null_count);
  }
  // The array's next buffer: its bytes, or a validity bitmap it has not.
  void buffer(const void* data, std::size_t size) {
    const std::size_t words = (size + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t);
    std::uint64_t* word = grow(1 + words);
    word[0] = size;
    if (words > 0) {
      word[words] = 0;
      std::memcpy(word + 1, data, size);
    }
    if (in_columns_) column_bytes_ += size;
  }
  void absent_buffer();
  // A text (or binary) array of one entry, a null without bytes: its
  // validity bitmap when null, its two offsets of `offset_width` bytes (4
  // or 8) and its bytes.
  void text_array(std::string_view text, bool null, std::size_t offset_width);
  // The bytes of the buffers of the arrays after the first (the columns
  // below the batch's own struct array).
  std::uint64_t column_bytes() const { return column_bytes_; }
  // The row written.
  PackedRow row() const;

 private:
  // `count` more words at the end, their place returned.
  std::uint64_t* grow(std::size_t count) {
    if (size_ + count > words_.size()) words_.resize(std::max(words_.size() * 2, size_ + count));
    std::uint64_t* place = words_.data() + size_;
    size_ += count;
    return place;
  }

  // The row's words are the first size_; the rest is kept for the next row.
  std::vector<std::uint64_t> words_;
  std::size_t size_ = 0;
  // Past the first array.
  bool in_columns_ = false;
  std::uint64_t column_bytes_ = 0;
};

}  // namespace velk::ingest

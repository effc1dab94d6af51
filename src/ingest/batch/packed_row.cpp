#include "ingest/batch/packed_row.hpp"

#include <cstring>
#include <limits>

namespace velk::ingest {
namespace {

// Stands for a buffer the array does not have (a validity bitmap of an
// array without nulls), as opposed to an empty one.
constexpr std::uint64_t kAbsentBuffer = std::numeric_limits<std::uint64_t>::max();

std::size_t words_for(std::int64_t bytes) {
  return (static_cast<std::size_t>(bytes) + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t);
}

std::size_t packed_words(const ArrowArrayView& view) {
  std::size_t words = 3;
  for (int i = 0; i < NANOARROW_MAX_FIXED_BUFFERS && view.layout.buffer_type[i] != NANOARROW_BUFFER_TYPE_NONE; ++i) {
    words += 1 + (view.buffer_views[i].data.data == nullptr ? 0 : words_for(view.buffer_views[i].size_bytes));
  }
  for (std::int64_t child = 0; child < view.n_children; ++child) words += packed_words(*view.children[child]);
  return words;
}

std::uint64_t* pack_array(const ArrowArrayView& view, std::uint64_t* word) {
  *word++ = static_cast<std::uint64_t>(view.length);
  *word++ = static_cast<std::uint64_t>(view.offset);
  *word++ = static_cast<std::uint64_t>(view.null_count);
  for (int i = 0; i < NANOARROW_MAX_FIXED_BUFFERS && view.layout.buffer_type[i] != NANOARROW_BUFFER_TYPE_NONE; ++i) {
    const ArrowBufferView& buffer = view.buffer_views[i];
    if (buffer.data.data == nullptr) {
      *word++ = kAbsentBuffer;
      continue;
    }
    *word++ = static_cast<std::uint64_t>(buffer.size_bytes);
    const std::size_t words = words_for(buffer.size_bytes);
    if (words > 0) std::memcpy(word, buffer.data.data, static_cast<std::size_t>(buffer.size_bytes));
    word += words;
  }
  for (std::int64_t child = 0; child < view.n_children; ++child) word = pack_array(*view.children[child], word);
  return word;
}

const std::uint64_t* load_array(ArrowArrayView& view, const std::uint64_t* word) {
  view.length = static_cast<std::int64_t>(*word++);
  view.offset = static_cast<std::int64_t>(*word++);
  view.null_count = static_cast<std::int64_t>(*word++);
  for (int i = 0; i < NANOARROW_MAX_FIXED_BUFFERS && view.layout.buffer_type[i] != NANOARROW_BUFFER_TYPE_NONE; ++i) {
    ArrowBufferView& buffer = view.buffer_views[i];
    const std::uint64_t size = *word++;
    if (size == kAbsentBuffer) {
      buffer.data.data = nullptr;
      buffer.size_bytes = 0;
      continue;
    }
    buffer.data.data = word;
    buffer.size_bytes = static_cast<std::int64_t>(size);
    word += words_for(buffer.size_bytes);
  }
  for (std::int64_t child = 0; child < view.n_children; ++child) word = load_array(*view.children[child], word);
  return word;
}

}  // namespace

PackedRow PackedRow::pack(const ArrowArrayView& view) {
  PackedRow row;
  row.words_.resize(packed_words(view));
  pack_array(view, row.words_.data());
  return row;
}

void PackedRow::load_into(ArrowArrayView& view) const {
  view.array = nullptr;
  load_array(view, words_.data());
}

void PackedRowWriter::absent_buffer() { *grow(1) = kAbsentBuffer; }

// array(), the buffers and their sizes written as buffer() writes them, at
// once.
void PackedRowWriter::text_array(std::string_view text, bool null, std::size_t offset_width) {
  const std::size_t offset_words = offset_width == sizeof(std::int32_t) ? 1 : 2;
  const std::size_t text_words = words_for(static_cast<std::int64_t>(text.size()));
  in_columns_ = size_ > 0;
  std::uint64_t* word = grow(3 + (null ? 2 : 1) + 1 + offset_words + 1 + text_words);
  *word++ = 1;
  *word++ = 0;
  *word++ = null ? 1 : 0;
  if (null) {
    // A bitmap of one byte whose bit is clear.
    *word++ = 1;
    *word++ = 0;
  } else {
    *word++ = kAbsentBuffer;
  }
  *word++ = 2 * offset_width;
  if (offset_words == 1) {
    const std::int32_t offsets[2] = {0, static_cast<std::int32_t>(text.size())};
    std::memcpy(word, offsets, sizeof offsets);
  } else {
    const std::int64_t offsets[2] = {0, static_cast<std::int64_t>(text.size())};
    std::memcpy(word, offsets, sizeof offsets);
  }
  word += offset_words;
  *word++ = text.size();
  if (text_words > 0) {
    word[text_words - 1] = 0;
    std::memcpy(word, text.data(), text.size());
  }
  if (in_columns_) column_bytes_ += (null ? 1 : 0) + 2 * offset_width + text.size();
}

PackedRow PackedRowWriter::row() const {
  PackedRow row;
  row.words_.assign(words_.begin(), words_.begin() + static_cast<std::ptrdiff_t>(size_));
  return row;
}

}  // namespace velk::ingest

#pragma once

// The Python class `_NativeGandrelQueryStream` of velk._velk.gandrel: the
// open, terminal-validating reply of one query, handed to Python one record
// batch at a time as a self-contained Arrow IPC stream. A pure-Python
// asynchronous iterator drains it: `next_ipc` until None, then `terminal`;
// `close` (from any thread) stops it early.

#include <memory>
#include <string>

#include "gandrel/query/query_stream.hpp"
#include "python/binding/binding.hpp"

namespace velk::python {

// The locks and slots of one stream object (defined with the class).
struct QueryStreamSlots;

struct QueryStreamObject {
  explicit QueryStreamObject(std::unique_ptr<gandrel::QueryStream> stream);
  QueryStreamObject(QueryStreamObject&&) noexcept;
  QueryStreamObject& operator=(QueryStreamObject&&) noexcept;
  ~QueryStreamObject();

  // The query's request id, fixed for the object's life.
  std::string request_id;
  // On the heap, so that the object moves into its Python instance.
  std::unique_ptr<QueryStreamSlots> slots;
};

template <>
const ClassSpec& class_spec<QueryStreamObject>();

}  // namespace velk::python

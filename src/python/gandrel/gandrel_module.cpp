#include "python/gandrel/gandrel_class.hpp"
#include "python/gandrel/query_result_classes.hpp"
#include "python/gandrel/query_stream_class.hpp"
#include "python/gandrel/record_function.hpp"
#include "python/gandrel/table_config_class.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {

void add_gandrel_classes(PyObject* gandrel) {
  add_class<GandrelObject>(gandrel);
  add_class<TableConfigObject>(gandrel);
  add_class<QueryResultObject>(gandrel);
  add_class<QueryTerminalObject>(gandrel);
  // The open reply of a streamed query.
  add_class<QueryStreamObject>(gandrel);
}

void add_record_function(PyObject* observe) { add_function(observe, record_function_entry()); }

}  // namespace velk::python

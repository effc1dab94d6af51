#include "eval_bench_records.hpp"

#include "base/record/record.hpp"

namespace velk::bench {

spec::EvalSpec ten_assertion_eval() {
  return record::read_from_text<spec::EvalSpec>(R"({"tasks":{
    "t0":{"kind":"assertion","id":"t0","context_path":"$.score","operator":{"kind":"in_range","min":0,"max":1,"inclusive":true},"expected":null},
    "t1":{"kind":"assertion","id":"t1","context_path":"$.label","operator":"in","expected":["yes","no"]},
    "t2":{"kind":"assertion","id":"t2","context_path":"$.text","operator":"contains","expected":"world"},
    "t3":{"kind":"assertion","id":"t3","context_path":"$.tokens","operator":"less_than","expected":400},
    "t4":{"kind":"assertion","id":"t4","context_path":"$.tags","operator":"is_non_empty","expected":null},
    "t5":{"kind":"assertion","id":"t5","context_path":"$.text","operator":{"kind":"has_max_length","max":100},"expected":null},
    "t6":{"kind":"assertion","id":"t6","context_path":"$.score","operator":"greater_than_or_equals","expected":0.1},
    "t7":{"kind":"assertion","id":"t7","context_path":"$.label","operator":"equals","expected":"yes"},
    "t8":{"kind":"assertion","id":"t8","context_path":"$.tokens","operator":{"kind":"is_type","expected":"number"},"expected":null},
    "t9":{"kind":"assertion","id":"t9","context_path":"$.text","operator":{"kind":"matches_regex","pattern":"^hello"},"expected":null}},
    "pass_gate":{"kind":"overall_pass_rate","threshold":0.8}})");
}

std::string eval_record_line(std::size_t index) {
  const std::string n = std::to_string(index);
  return R"({"record_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","created_at":"2026-03-01T09:15:02Z",)"
         R"("trace_id":"0af7651916cd43dd8448eb211c80319c","context":{"score":0.)" +
         std::to_string(index % 1000) + R"(,"label":")" + (index % 3 == 0 ? "no" : "yes") +
         R"(","text":"hello world number )" + n + R"(","tokens":)" + std::to_string(index % 517) +
         R"(,"tags":["a","b"],"meta":{"source":"bench","shard":)" + std::to_string(index % 16) + "}}}";
}

}  // namespace velk::bench

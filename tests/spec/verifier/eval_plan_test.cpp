#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "spec/verifier/eval_plan.hpp"

namespace velk::spec {
namespace {

using Stages = std::vector<std::vector<std::string>>;

// A task map from names and their dependency lists.
TaskMap tasks_of(const std::vector<std::pair<std::string, std::vector<std::string>>>& graph) {
  TaskMap tasks;
  for (const auto& [name, dependencies] : graph) {
    AssertionTask task;
    task.id = TaskId(name);
    task.op = OperatorKind::Equals;
    for (const auto& dependency : dependencies) task.depends_on.emplace_back(dependency);
    tasks.insert_or_assign(TaskId(name), EvalTask(std::move(task)));
  }
  return tasks;
}

Stages stages_of(const EvalPlan& plan) {
  Stages stages;
  for (std::size_t i = 0; i < plan.stages.size(); ++i) {
    EXPECT_EQ(plan.stages[i].index, i);
    std::vector<std::string> ids;
    for (const auto& id : plan.stages[i].task_ids) ids.push_back(id.text());
    stages.push_back(ids);
  }
  return stages;
}

std::string plan_failure(const TaskMap& tasks) {
  try {
    build_eval_plan(tasks);
    return "planned";
  } catch (const EvalPlanError& error) {
    return error.what();
  }
}

TEST(EvalPlanTest, Stages) {
  struct Case {
    std::vector<std::pair<std::string, std::vector<std::string>>> graph;
    Stages stages;
  };
  const std::vector<Case> cases = {
      {{}, {}},
      {{{"c", {}}, {"a", {}}, {"b", {}}}, {{"a", "b", "c"}}},
      {{{"a", {}}, {"b", {"a"}}, {"c", {"a"}}}, {{"a"}, {"b", "c"}}},
      {{{"a", {}}, {"b", {"a"}}, {"c", {"a"}}, {"d", {"b", "c"}}}, {{"a"}, {"b", "c"}, {"d"}}},
      {{{"a", {}}, {"z", {}}, {"ab", {"z"}}}, {{"a", "z"}, {"ab"}}},
      {{{"a", {}}, {"b", {"a", "a"}}}, {{"a"}, {"b"}}},
      {{{"d", {"a", "c"}}, {"a", {}}, {"c", {"a"}}}, {{"a"}, {"c"}, {"d"}}},
  };
  for (const auto& [graph, stages] : cases) {
    const auto plan = build_eval_plan(tasks_of(graph));
    EXPECT_EQ(stages_of(plan), stages);
    EXPECT_EQ(plan.task_count, graph.size());
  }
}

TEST(EvalPlanTest, Failures) {
  struct Case {
    std::vector<std::pair<std::string, std::vector<std::string>>> graph;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{{"a", {"a"}}}, "task TaskId(\"a\") depends on itself"},
      {{{"a", {"ghost"}}}, "task TaskId(\"a\") depends on missing task TaskId(\"ghost\")"},
      {{{"a", {"ghost", "a"}}}, "task TaskId(\"a\") depends on missing task TaskId(\"ghost\")"},
      {{{"b", {"nope"}}, {"a", {"a"}}}, "task TaskId(\"a\") depends on itself"},
      {{{"a", {"b"}}, {"b", {"a"}}}, "dag has a cycle: [TaskId(\"a\"), TaskId(\"b\"), TaskId(\"a\")]"},
      {{{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}},
       "dag has a cycle: [TaskId(\"a\"), TaskId(\"c\"), TaskId(\"b\"), TaskId(\"a\")]"},
      {{{"p", {"q"}}, {"q", {"r"}}, {"r", {"p"}}, {"x", {"y"}}, {"y", {"x"}}},
       "dag has a cycle: [TaskId(\"x\"), TaskId(\"y\"), TaskId(\"x\")]"},
      {{{"m", {"n"}}, {"n", {"m"}}, {"c", {"d"}}, {"d", {"c"}}},
       "dag has a cycle: [TaskId(\"c\"), TaskId(\"d\"), TaskId(\"c\")]"},
      // A task behind the cycle and one in front of it are never named.
      {{{"a", {}}, {"b", {"a", "c"}}, {"c", {"b"}}, {"d", {"c"}}},
       "dag has a cycle: [TaskId(\"b\"), TaskId(\"c\"), TaskId(\"b\")]"},
      // The shortest way back to the start within a larger component.
      {{{"a", {"c", "b"}}, {"b", {"c"}}, {"c", {"a"}}},
       "dag has a cycle: [TaskId(\"a\"), TaskId(\"c\"), TaskId(\"a\")]"},
      {{{"a", {"ghost"}}, {"b", {"c"}}, {"c", {"b"}}}, "task TaskId(\"a\") depends on missing task TaskId(\"ghost\")"},
  };
  for (const auto& [graph, text] : cases) EXPECT_EQ(plan_failure(tasks_of(graph)), text);
}

TEST(EvalPlanTest, FailureCarriesItsParts) {
  try {
    build_eval_plan(tasks_of({{"a", {"ghost"}}}));
    FAIL();
  } catch (const EvalPlanError& error) {
    EXPECT_EQ(error.reason(), EvalPlanError::Reason(EvalPlanError::MissingDependency{TaskId("a"), TaskId("ghost")}));
  }
}

// One cycle through 200,000 tasks, with more tasks hanging behind it: the
// search for the cycle keeps its own stack and names the whole ring.
TEST(EvalPlanTest, CycleThroughManyTasks) {
  constexpr int kRing = 200000;
  const auto name = [](int i) {
    std::string text = std::to_string(i);
    return "t" + std::string(6 - text.size(), '0') + text;
  };
  std::vector<std::pair<std::string, std::vector<std::string>>> graph;
  for (int i = 0; i < kRing; ++i) graph.push_back({name(i), {name((i + 1) % kRing)}});
  graph.push_back({"u", {name(7)}});
  try {
    build_eval_plan(tasks_of(graph));
    FAIL();
  } catch (const EvalPlanError& error) {
    const auto& path = std::get<EvalPlanError::Cycle>(error.reason()).path;
    ASSERT_EQ(path.size(), static_cast<std::size_t>(kRing) + 1);
    // t000000 depends on t000001, so t000001 comes before it on the path.
    EXPECT_EQ(path[0].text(), name(0));
    EXPECT_EQ(path[1].text(), name(kRing - 1));
    EXPECT_EQ(path[kRing - 1].text(), name(1));
    EXPECT_EQ(path[kRing].text(), name(0));
  }
}

}  // namespace
}  // namespace velk::spec

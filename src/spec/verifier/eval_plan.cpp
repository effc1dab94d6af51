#include "spec/verifier/eval_plan.hpp"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <stdexcept>

#include "spec/error/velk_error.hpp"

namespace velk::spec {

namespace {

std::string display_text(const EvalPlanError::Reason& reason) {
  if (const auto* cycle = std::get_if<EvalPlanError::Cycle>(&reason)) {
    return "dag has a cycle: " + debug_form(cycle->path);
  }
  if (const auto* missing = std::get_if<EvalPlanError::MissingDependency>(&reason)) {
    return "task " + debug_form(missing->task) + " depends on missing task " + debug_form(missing->dependency);
  }
  return "task " + debug_form(std::get<EvalPlanError::SelfDependency>(reason).task) + " depends on itself";
}

struct TaskNode {
  std::size_t unmet = 0;
  std::vector<const TaskId*> dependents;  // in the order they were appended
};

using Graph = std::map<TaskId, TaskNode>;

// Tarjan's strongly connected components over the remaining tasks, keeping
// those of two or more tasks, each as a sorted set. The depth-first walk
// keeps its own stack, so a cycle through any number of tasks is safe.
class Components {
 public:
  explicit Components(const Graph& graph) : graph_(graph) {
    for (const auto& [id, node] : graph_) {
      if (node.unmet > 0 && !index_.contains(&id)) visit(&id);
    }
  }

  const std::vector<std::set<TaskId>>& found() const { return found_; }

 private:
  // A task being visited and the position of its next dependent to follow.
  struct Frame {
    const TaskId* id;
    std::size_t next;
  };

  void visit(const TaskId* root) {
    std::vector<Frame> walk;
    enter(root, walk);
    while (!walk.empty()) {
      const TaskId* id = walk.back().id;
      const auto& dependents = graph_.at(*id).dependents;
      if (walk.back().next < dependents.size()) {
        const TaskId* key = &graph_.find(*dependents[walk.back().next++])->first;
        if (graph_.at(*key).unmet == 0) continue;
        if (!index_.contains(key)) {
          enter(key, walk);
        } else if (on_stack_.contains(key)) {
          lowlink_[id] = std::min(lowlink_[id], index_[key]);
        }
        continue;
      }
      walk.pop_back();
      if (!walk.empty()) {
        const TaskId* parent = walk.back().id;
        lowlink_[parent] = std::min(lowlink_[parent], lowlink_[id]);
      }
      if (lowlink_[id] == index_[id]) take_component(id);
    }
  }

  void enter(const TaskId* id, std::vector<Frame>& walk) {
    index_[id] = lowlink_[id] = next_index_++;
    stack_.push_back(id);
    on_stack_.insert(id);
    walk.push_back(Frame{id, 0});
  }

  void take_component(const TaskId* root) {
    std::set<TaskId> component;
    const TaskId* member = nullptr;
    do {
      member = stack_.back();
      stack_.pop_back();
      on_stack_.erase(member);
      component.insert(*member);
    } while (member != root);
    if (component.size() >= 2) found_.push_back(std::move(component));
  }

  const Graph& graph_;
  std::map<const TaskId*, std::size_t> index_;
  std::map<const TaskId*, std::size_t> lowlink_;
  std::vector<const TaskId*> stack_;
  std::set<const TaskId*> on_stack_;
  std::size_t next_index_ = 0;
  std::vector<std::set<TaskId>> found_;
};

// The shortest closed path through the smallest name of the smallest
// cycle component, found breadth-first along the dependents.
std::vector<TaskId> cycle_path(const Graph& graph) {
  const Components components(graph);
  const std::set<TaskId>* chosen = nullptr;
  for (const auto& component : components.found()) {
    if (chosen == nullptr || component.size() < chosen->size() ||
        (component.size() == chosen->size() && *component.begin() < *chosen->begin())) {
      chosen = &component;
    }
  }
  const TaskId& start = *chosen->begin();
  std::map<TaskId, TaskId> predecessor{{start, start}};
  std::deque<TaskId> queue{start};
  while (!queue.empty()) {
    const TaskId current = queue.front();
    queue.pop_front();
    for (const TaskId* next : graph.at(current).dependents) {
      if (!chosen->contains(*next)) continue;
      if (*next == start) {
        std::vector<TaskId> chain;
        for (TaskId at = current; at != start; at = predecessor.at(at)) chain.push_back(at);
        std::reverse(chain.begin(), chain.end());
        std::vector<TaskId> path{start};
        path.insert(path.end(), chain.begin(), chain.end());
        path.push_back(start);
        return path;
      }
      if (predecessor.contains(*next)) continue;
      predecessor.emplace(*next, current);
      queue.push_back(*next);
    }
  }
  throw std::logic_error("a strongly connected component of two or more tasks holds a cycle through each task");
}

}  // namespace

EvalPlanError::EvalPlanError(Reason reason) : CatalogueFailure(display_text(reason)), reason_(std::move(reason)) {}

EvalPlan build_eval_plan(const TaskMap& tasks) {
  Graph graph;
  for (const auto& entry : tasks) graph.emplace(entry.first, TaskNode{});
  for (const auto& [id, task] : tasks) {
    for (const TaskId& dependency : depends_on_of(task)) {
      if (dependency == id) throw EvalPlanError(EvalPlanError::SelfDependency{id});
      const auto found = graph.find(dependency);
      if (found == graph.end()) throw EvalPlanError(EvalPlanError::MissingDependency{id, dependency});
      found->second.dependents.push_back(&id);
      ++graph.at(id).unmet;
    }
  }

  EvalPlan plan;
  std::vector<TaskId> ready;
  for (const auto& [id, node] : graph) {
    if (node.unmet == 0) ready.push_back(id);
  }
  std::size_t planned = 0;
  while (!ready.empty()) {
    std::vector<TaskId> next_ready;
    for (const TaskId& id : ready) {
      for (const TaskId* dependent : graph.at(id).dependents) {
        if (--graph.at(*dependent).unmet == 0) next_ready.push_back(*dependent);
      }
    }
    planned += ready.size();
    plan.stages.push_back(PlanStage{static_cast<std::uint32_t>(plan.stages.size()), std::move(ready)});
    std::sort(next_ready.begin(), next_ready.end());
    ready = std::move(next_ready);
  }
  if (planned != tasks.size()) throw EvalPlanError(EvalPlanError::Cycle{cycle_path(graph)});
  plan.task_count = planned;
  return plan;
}

VelkError EvalPlanError::to_velk_error() const { return VelkError(VelkErrorKind::ZorvTaskDagInvalid, what()); }

}  // namespace velk::spec

#include "zorv/results/spooled_results.hpp"

#include <stdexcept>
#include <string>

#include "base/record/record.hpp"

namespace velk::zorv {

namespace {

// Containers open around a task's key: the document, "scenarios", the
// scenario, "mechanic_results" and the subject; or the document,
// "subjects", the subject and "task_results".
constexpr std::size_t kScenarioTaskKeyDepth = 5;
constexpr std::size_t kSubjectTaskKeyDepth = 4;

// The outline's document, cut where the task lists go. A task's empty list
// stands alone on its key's line as `"<task id>": []`; at these depths no
// other member of the document has an empty list for its value, and the
// lists come in the order searched for.
class OutlineText {
 public:
  explicit OutlineText(const EvalResults& outline) : text_(write_eval_results_json(outline)) {}

  // Writes the text up to the task's list and the list itself.
  void write_up_to_list(const TaskId& task, std::size_t key_depth, const ResultsSpool& spool,
                        const std::function<void(std::string_view)>& write) {
    const std::string member = "\n" + std::string(2 * key_depth, ' ') + record::write_text(task.text()) + ": [";
    const std::size_t at = text_.find(member + "]", written_);
    if (at == std::string::npos) throw std::logic_error("results outline has no list for task " + task.text());
    const std::size_t list_start = at + member.size();
    write(std::string_view(text_).substr(written_, list_start - written_));
    spool.write_list(task, key_depth + 1, write);
    write("\n" + std::string(2 * key_depth, ' '));
    written_ = list_start;
  }

  void write_rest(const std::function<void(std::string_view)>& write) {
    write(std::string_view(text_).substr(written_));
  }

 private:
  std::string text_;
  std::size_t written_ = 0;
};

}  // namespace

void write_spooled_results_json(const EvalResults& outline, const ResultsSpool& spool,
                                const std::function<void(std::string_view)>& write) {
  if (outline.scenarios.size() > 1 || outline.subjects.size() > 1) {
    throw std::logic_error("spooled results hold one scenario and one subject");
  }
  OutlineText text(outline);
  for (const auto& [scenario_id, scenario] : outline.scenarios) {
    for (const auto& [subject_key, tasks] : scenario.mechanic_results) {
      for (const auto& [task, list] : tasks) text.write_up_to_list(task, kScenarioTaskKeyDepth, spool, write);
    }
  }
  for (const auto& [subject_key, subject] : outline.subjects) {
    for (const auto& [task, list] : subject.task_results)
      text.write_up_to_list(task, kSubjectTaskKeyDepth, spool, write);
  }
  text.write_rest(write);
}

}  // namespace velk::zorv

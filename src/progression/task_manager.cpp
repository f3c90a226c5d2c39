/*
 * Keeps a set of up to three running tasks, moves them from processing to completed to claimed,
 * and stores them as a JSON array. At creation the component restores the archive, or deals new
 * tasks from the table when it cannot get three back. Gameplay reports pass through
 * TaskManager::Complete to the nodes of the same type and change memory only, so a caller must use
 * Save, or WriteArchive followed by a preference save, to keep them. The urgent task follows the
 * same counting pattern alone and announces each accepted report through its event.
 */
#include "progression/task_manager.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "data/feature_tables.h"
#include "data/world_tables.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/text/format.h"
#include "platform/halvik_application.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"

namespace halvik {

// Checks each member's presence and type before reading it, so a damaged entry gives null rather
// than an exception. Progress is not archived but derived again: a value of 3 against a target of
// 4 gives 0.75.
std::unique_ptr<TaskNode> TaskNode::Serialize(const nlohmann::json& jd) {
  if (!jd.is_object()) return nullptr;
  auto key = jd.find("key");
  auto value = jd.find("instanceValue");
  auto state = jd.find("state");
  if (key == jd.end() || !key->is_string() || value == jd.end() || !value->is_number_integer() ||
      state == jd.end() || !state->is_number_integer())
    return nullptr;
  const TaskTemplate* row = TaskTemplate::Tem(key->get<std::string>());
  if (!row) return nullptr;
  auto node = std::make_unique<TaskNode>(*row);
  node->instanceValue = node->initialValue = value->get<int>();
  int stateValue = state->get<int>();
  // A state number other than 1 or 2 is read as processing.
  node->state = stateValue == 1 ? State::completed : stateValue == 2 ? State::getted : State::processing;
  if (node->state != State::processing)
    node->progress = 1;
  else
    node->progress = row->value > 0 ? static_cast<float>(node->instanceValue) / static_cast<float>(row->value) : 1.0f;
  return node;
}

// Not const, because archiving also moves initialValue up to the value being written.
nlohmann::json TaskNode::ToJson() {
  initialValue = instanceValue;
  return nlohmann::json{{"key", template_->key}, {"state", static_cast<int>(state)}, {"instanceValue", instanceValue}};
}

void TaskNode::Complete(TaskType type, int value) {
  if (type != template_->type || state != State::processing) return;
  int target = template_->value;
  if (target <= 0) {
    // A target of 0 is met at once rather than divided by.
    engine::Log::Warning("TaskNode: task \"" + template_->key + "\" has no positive target");
    instanceValue = 0;
    progress = 1;
    state = State::completed;
    return;
  }
  // Clamping caps the count at the target, so the final division is a number by itself and gives
  // exactly 1, which the equality test below relies on. With a target of 10, a count of 8 and a
  // report of 5, the count becomes 10 and the task completes.
  instanceValue = std::clamp(instanceValue + value, 0, target);
  progress = static_cast<float>(instanceValue) / static_cast<float>(target);
  if (progress == 1.0f) state = State::completed;
}

void TaskNode::CompleteImmediate() {
  if (state != State::processing) return;
  progress = 1;
  state = State::completed;
  instanceValue = template_->value;
}

// Works only from completed, so a second claim or an early one changes nothing.
void TaskNode::Get() {
  if (state == State::completed) state = State::getted;
}

std::string TaskNode::description() const { return GameManager::GetText(template_->description, template_->value); }

// instance_ is set in OnCreate, not here. After ForgetInstance, a component still on the
// application's node is found and returned without being created again.
TaskManager& TaskManager::Instance() {
  if (instance_) return *instance_;
  HalvikApplication* app = ProgressionServices::application;
  engine::Node& holder = app ? app->node() : engine::Node::Create("TaskManager");
  if (TaskManager* existing = holder.Get<TaskManager>()) return *existing;
  return holder.Add<TaskManager>();
}

void TaskManager::OnCreate() {
  instance_ = this;
  try {
    mNextRefreshTime = std::stoll(SDKControllerBase::GetString(task_refresh_time_key, "0"));
  } catch (const std::exception&) {
    engine::Log::Error("TaskManager: stored refresh time does not parse");
    // A time of 0 lies in the past, so an unreadable value does not hold back the next refresh.
    mNextRefreshTime = 0;
  }
  std::string archive = SDKControllerBase::GetString(task_archives_key, "");
  if (archive.empty() || archive == "[]") {
    ResetTask();
    return;
  }
  taskNodes.clear();
  // With exceptions turned off, bad JSON yields a discarded value, which fails the array test
  // below.
  nlohmann::json list = nlohmann::json::parse(archive, nullptr, false);
  if (list.is_array()) {
    for (const nlohmann::json& entry : list) {
      if (auto node = TaskNode::Serialize(entry))
        taskNodes.push_back(std::move(node));
      else
        engine::Log::Warning("TaskManager: an archived task cannot be restored and is dropped");
    }
  } else {
    engine::Log::Error("TaskManager: the task archive is not a JSON array");
  }
  // A partial set is not topped up: if two of three entries survive, both are dropped and a fresh
  // set is dealt.
  if (taskNodes.size() < 3) ResetTask();
}

void TaskManager::OnDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

int TaskManager::taskSeekIndex() { return SDKControllerBase::GetInt(task_seekindex_key, 0); }
void TaskManager::SetTaskSeekIndex(int value) { SDKControllerBase::SetInt(task_seekindex_key, value); }

bool TaskManager::hasCompletedTask() const {
  return std::any_of(taskNodes.begin(), taskNodes.end(),
                     [](const auto& node) { return node->state == TaskNode::State::completed; });
}

// True for an empty list as well, so canRefresh then depends on the time alone.
bool TaskManager::allTaskGetted() const {
  return std::all_of(taskNodes.begin(), taskNodes.end(),
                     [](const auto& node) { return node->state == TaskNode::State::getted; });
}

int TaskManager::refreshRemainingTimes() const {
  return static_cast<int>(std::max<std::int64_t>(0, mNextRefreshTime - GameManager::nowTime()));
}

// Deals three consecutive rows from the stored position and then moves it on by three. With ten
// rows, position 6 gives rows 6 to 8 and stores 9; position 9 is pulled back to 7, gives rows 7 to
// 9 and stores 10, and later calls repeat those last three. The refresh time is left alone;
// ResetRefreshTime sets it.
void TaskManager::ResetTask() {
  std::vector<const TaskTemplate*> rows = TaskTemplate::Lis();
  int n = static_cast<int>(rows.size());
  if (n < 3) engine::Log::Error("TaskManager: the task table has " + std::to_string(n) + " rows, fewer than three");
  int i = std::max(0, std::min(n - 3, taskSeekIndex()));
  taskNodes.clear();
  for (int r = i; r < std::min(n, i + 3); ++r) {
    if (rows[static_cast<std::size_t>(r)]) taskNodes.push_back(std::make_unique<TaskNode>(*rows[static_cast<std::size_t>(r)]));
  }
  // Set before Save so that the new position and the new tasks go out in one preference save.
  SetTaskSeekIndex(i + 3);
  Save();
}

void TaskManager::Save() {
  WriteArchive();
  engine::Prefs::Save();
}

void TaskManager::WriteArchive() {
  nlohmann::json list = nlohmann::json::array();
  for (auto& node : taskNodes) list.push_back(node->ToJson());
  SDKControllerBase::SetString(task_archives_key, list.dump());
}

void TaskManager::ResetRefreshTime() {
  mNextRefreshTime = GameManager::nextDay00Time();
  SDKControllerBase::SetString(task_refresh_time_key, std::to_string(mNextRefreshTime));
  engine::Prefs::Save();
}

// Each matching node receives the full value; it is not shared out between them.
void TaskManager::Complete(TaskType type, int value) {
  if (value <= 0) return;
  for (auto& node : taskNodes) node->Complete(type, value);
}

std::string UrgentTask::description() const { return GameManager::GetText(template_->description, template_->value); }

std::string UrgentTask::progress() const { return engine::Format("{0}/{1}", instanceValue, template_->value); }

bool UrgentTask::Excute(UrgentTaskType type, int value) {
  if (type != template_->type || state != State::processing) return false;
  // The upper bound is raised to at least 0 because clamp needs its bounds in order. With a target
  // of 3, a count of 2 and a report of 2, the count stops at 3 and the task completes.
  instanceValue = std::clamp(instanceValue + value, 0, std::max(0, template_->value));
  if (instanceValue >= template_->value) state = State::completed;
  // Raised after the count and state are updated, so listeners see the new values, including on
  // the completing report.
  onExcute.Invoke(this);
  return true;
}

}  // namespace halvik

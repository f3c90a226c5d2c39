#pragma once
// Daily tasks: three rows of the task table at a time, with progress counted from race reports, claimed
// one by one, and refreshed once all are claimed and the next local midnight has passed. The urgent task
// is a single in-race goal that is not persisted.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/config_enums.h"
#include "engine/component.h"
#include "engine/event.h"

namespace halvik {

class TaskTemplate;
class UrgentTaskTemplate;

class TaskNode {
 public:
  enum class State { processing = 0, completed = 1, getted = 2 };

  explicit TaskNode(const TaskTemplate& row) : template_(&row) {}
  State state = State::processing;
  const TaskTemplate* template_ = nullptr;
  int instanceValue = 0;
  int initialValue = 0;
  float progress = 0;

  // A node from one archive object; null when the key is not in the task table or a member is not an integer.
  static std::unique_ptr<TaskNode> Serialize(const nlohmann::json& jd);
  nlohmann::json ToJson();
  void Complete(TaskType type, int value);
  void CompleteImmediate();
  void Get();
  std::string description() const;
};

class TaskManager : public engine::Component {
 public:
  static constexpr const char* task_archives_key = "task_archives";
  static constexpr const char* task_refresh_time_key = "task_refresh_time";
  static constexpr const char* task_seekindex_key = "task_seekindex";

  // The existing component, or a new one on the application root's object.
  static TaskManager& Instance();
  static TaskManager* Existing() { return instance_; }
  // Forgets the instance without destroying it (tests that rebuild the managers).
  static void ForgetInstance() { instance_ = nullptr; }

  void OnCreate() override;
  void OnDestroy() override;

  std::vector<std::unique_ptr<TaskNode>> taskNodes;
  std::int64_t mNextRefreshTime = 0;

  static int taskSeekIndex();
  static void SetTaskSeekIndex(int value);
  bool hasCompletedTask() const;
  bool allTaskGetted() const;
  int refreshRemainingTimes() const;
  bool canRefresh() const { return refreshRemainingTimes() == 0 && allTaskGetted(); }
  void ResetTask();
  void Save();
  // Writes the archive into the store without saving it, for a caller whose next save carries it.
  void WriteArchive();
  void ResetRefreshTime();
  void Complete(TaskType type, int value);
  void BeatPlayer() { Complete(TaskType::beat, 1); }
  void Win() { Complete(TaskType::win, 1); }
  void Pass() { Complete(TaskType::pass, 1); }
  void PassWithFullBlood() { Complete(TaskType::fullBloodPass, 1); }
  void Accelerate() { Complete(TaskType::accelerate, 1); }
  void GetCoin(int count) { Complete(TaskType::coin, count); }
  void DriveMeters(int count) { Complete(TaskType::meters, count); }
  void HitTreasure() { Complete(TaskType::treasure, 1); }

 private:
  static inline TaskManager* instance_ = nullptr;
};

class UrgentTask {
 public:
  enum class State { processing = 0, completed = 1 };

  explicit UrgentTask(const UrgentTaskTemplate& row) : template_(&row) {}
  State state = State::processing;
  const UrgentTaskTemplate* template_ = nullptr;
  int instanceValue = 0;
  engine::Event<UrgentTask*> onExcute;

  std::string description() const;
  std::string progress() const;
  bool Excute(UrgentTaskType type) { return Excute(type, 1); }
  bool Excute(UrgentTaskType type, int value);
};

}  // namespace halvik

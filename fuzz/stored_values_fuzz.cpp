// Arbitrary bytes as values read back from the preference store, the leading byte picking the reader:
//   0  the task archive, restored by the task manager
//   1  the grade states
//   2  the stored times, the channel and the application tag, split on NUL in that order, read by the game
//      manager's start-up, the task manager and the platform layer
//   3  the framework's JSON store
// A value the game did not write may be dropped or replaced, but never crash or throw out of the reader;
// only the grade states refuse a part that is no number with std::invalid_argument.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "data/config_cells.h"
#include "engine/node.h"
#include "framework/obrin_prefs.h"
#include "fuzz_world.h"
#include "platform/halvik_application_standalone.h"
#include "progression/game_manager.h"
#include "progression/player_gaming_grade_data.h"
#include "progression/progression_services.h"
#include "progression/task_manager.h"

namespace halvik {

namespace {

void RestoreTasks() {
  TaskManager::ForgetInstance();
  TaskManager& tasks = TaskManager::Instance();
  tasks.hasCompletedTask();
  tasks.allTaskGetted();
  tasks.refreshRemainingTimes();
  for (const auto& node : tasks.taskNodes) {
    node->ToJson();
    node->description();
  }
  TaskManager::ForgetInstance();
}

void ReadJsonStore(const std::string& text) {
  using halvik::ObrinPrefs;
  try {
    ObrinPrefs::Serialize(text);
  } catch (const nlohmann::json::exception&) {
    return;
  } catch (const std::invalid_argument&) {
    return;
  }
  for (const char* key : {"level", "coin", "name", "volume", ""}) {
    ObrinPrefs::GetInt(key, 0);
    ObrinPrefs::GetFloat(key, 0.0f);
    ObrinPrefs::GetString(key, "");
  }
  // What the store writes, it reads back.
  ObrinPrefs::Serialize(ObrinPrefs::ToJson());
  ObrinPrefs::Clear();
}

}  // namespace

}  // namespace halvik

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace halvik;
  if (size == 0) return 0;
  std::string_view input = fuzz_world::Rest(data, size);
  fuzz_world::FreshRun();

  switch (data[0] % 4) {
    case 0:
      engine::Prefs::SetString(TaskManager::task_archives_key, input);
      RestoreTasks();
      break;
    case 1:
      engine::Prefs::SetString("GradeGamingData", input);
      try {
        PlayerGamingGradeData::Ins().GetAllGamingGradeData();
      } catch (const std::invalid_argument&) {
        // a state that is no number fails the load, as the grade rules say
      }
      break;
    case 2: {
      static const char* const kKeys[] = {"firstLaunchTicks", "__next_signin_time__", "newyearChallengeTime",
                                          TaskManager::task_refresh_time_key, "channel", "app_tag"};
      auto values = config_cells::SplitKeepEmpty(input, std::string_view("\0", 1));
      for (std::size_t i = 0; i < values.size() && i < std::size(kKeys); ++i)
        engine::Prefs::SetString(kKeys[i], values[i]);
      auto& app = engine::Node::Create("root").Add<HalvikApplicationStandaloneImp>();
      ProgressionServices::application = &app;
      app.channel();
      GameManager::Init();
      GameManager::newyearChallengeTime();
      GameManager::signinRemainingTimes();
      RestoreTasks();
      GameManager::ResetForTests();
      ProgressionServices::application = nullptr;
      break;
    }
    case 3:
      ReadJsonStore(std::string(input));
      break;
  }
  return 0;
}

// The animator watcher: enter, enter completed, update and exit per layer, through fades and switches.
#include "framework/state_machine_behaviour_4_dotx.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/node.h"
#include "support/engine_fixture.h"

namespace halvik {
namespace {

// Walks one animator layer through a triggered fade and a direct Play, and checks what the watcher
// on the same node reports. The four watcher events feed one shared list, so the final comparison
// also covers the order between different events.
class StateWatcherTest : public testing_support::EngineFixture {};

TEST_F(StateWatcherTest, RaisesEnterCompletedUpdateAndExit) {
  auto controller = engine::AnimatorController::Parse(
      nlohmann::json::parse(R"({"name": "Walker",
        "parameters": [{"name": "Go", "type": "Trigger"}],
        "layers": [{"name": "Base Layer", "defaultState": "idle", "states": [
          {"name": "idle", "length": 1, "loop": true,
           "transitions": [{"to": "walk", "conditions": [{"parameter": "Go", "mode": "If"}],
                            "duration": 0.25, "fixedDuration": true}]},
          {"name": "walk", "length": 1, "loop": true},
          {"name": "turn", "length": 1, "loop": true}]}]})"),
      "test");
  ASSERT_TRUE(controller);
  engine::Node& node = engine::Node::Create("walker");
  auto& animator = node.Add<engine::Animator>();
  animator.SetController(controller);
  auto& watcher = node.Add<StateMachineBehaviour4DotX>();
  std::vector<std::string> events;
  auto record = [&events](const char* what) {
    return [&events, what](int layer, engine::AnimatorStateInfo state) {
      std::string line = std::string(what) + ":" + state.shortName + "@" + std::to_string(layer);
      // Repeats in a row collapse into one entry, so an update raised on many frames counts once
      // and the expected list does not depend on the frame counts.
      if (events.empty() || events.back() != line) events.push_back(line);
    };
  };
  watcher.onStateEnter.Add(record("enter"));
  watcher.onStateEnterCompleted.Add(record("completed"));
  watcher.onStateUpdate.Add(record("update"));
  watcher.onStateExit.Add(record("exit"));

  Frames(3);
  animator.SetTrigger("Go");
  Frames(2);
  // Two frames fall well inside the 0.25 s fade, so enter has been raised for walk but completed
  // has not.
  EXPECT_EQ(events.back(), "enter:walk@0") << "the fade toward walk has begun";
  Frames(30);
  // No transition leads to turn. Play switches without a trigger, yet the same exit, enter,
  // completed, update order must follow.
  animator.Play("turn");
  Frames(3);
  EXPECT_EQ(events, (std::vector<std::string>{"enter:idle@0", "completed:idle@0", "update:idle@0", "exit:idle@0",
                                              "enter:walk@0", "completed:walk@0", "update:walk@0", "exit:walk@0",
                                              "enter:turn@0", "completed:turn@0", "update:turn@0"}));
}

}  // namespace
}  // namespace halvik

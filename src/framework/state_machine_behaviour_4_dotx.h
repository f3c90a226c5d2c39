#pragma once
// Watches the animator on its node after every frame and raises, per layer, the entry into a state (as
// soon as a fade toward it begins, or at once for a direct switch), the end of that entry (the fade is
// over), each later frame in the state, and the exit from it. Nothing in the game creates it.

#include <vector>

#include "engine/anim/animator.h"
#include "engine/component.h"
#include "engine/event.h"

namespace halvik {

class StateMachineBehaviour4DotX : public engine::Component {
 public:
  engine::Event<int, engine::AnimatorStateInfo> onStateEnter;
  engine::Event<int, engine::AnimatorStateInfo> onStateEnterCompleted;
  engine::Event<int, engine::AnimatorStateInfo> onStateUpdate;
  engine::Event<int, engine::AnimatorStateInfo> onStateExit;

  void OnLateUpdate() override;

 private:
  struct Layer {
    bool known = false;
    engine::AnimatorStateInfo state;
    bool completed = false;
  };
  std::vector<Layer> layers_;
};

}  // namespace halvik

#pragma once
// Calls back once the target comes within a distance of this node, then, by its mode, switches itself
// off, removes its node, or keeps calling every frame while the target stays near.

#include <functional>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Node;
}

namespace halvik {

class NearTargetCall final : public engine::Component {
 public:
  enum class OnInvoked { Disabled = 0, DestroyNode = 1, KeepRunning = 2 };

  void Init(engine::Node* target, float distance, std::function<void()> callback, OnInvoked mode);
  void OnUpdate() override;

  engine::Ref<engine::Node> target;
  float distance = 0;
  std::function<void()> callback;
  OnInvoked mode = OnInvoked::Disabled;
};

}  // namespace halvik

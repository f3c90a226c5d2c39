#pragma once
// "GameScene" until the race and home scene exists: a scene controller on the scene base that shows the
// scene's name, the currency bar and, with a window, the demo road with a marker that follows the pointer.

#include "engine/node.h"
#include "framework/scene_base.h"

namespace halvik {

class PlaceholderGameScene final : public halvik::SceneBase {
 public:
  static void Build(bool withView);

  Page page() const override { return Page::GameScene; }
  void OnCreate() override;
  void OnUpdate() override;

 private:
  // Read by the creation step, which runs inside Build's Add.
  static inline bool withView_ = false;
  engine::Ref<engine::Node> marker_;
};

}  // namespace halvik

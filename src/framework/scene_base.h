#pragma once
// The base of the scene controllers. Its creation step puts the process-wide render and audio state into
// the state a scene starts from: normal speed, the world-curve shader values, the home music and the
// default shadow map. A controller that keeps this behaviour calls SceneBase::OnCreate() first in its own
// creation step; one that replaces it leaves the state as the previous scene left it.

#include "engine/component.h"

namespace halvik {

class SceneBase : public engine::Component {
 public:
  enum class Page { GameScene = 0, MotorcycleScene = 1, EditorScene = 2, WeaponScene = 3, GradeRewardScene = 4 };

  virtual Page page() const = 0;

  void OnCreate() override;
};

}  // namespace halvik

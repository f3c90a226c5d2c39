#pragma once
// The red dot of the home page's sign-in button: an instance of "UI/Prefabs/HomeDotHint" under the
// button, shown while a sign-in row is left and open now. It is checked once a second on the game clock
// (the first check at once) and at every claim.

#include "engine/component.h"
#include "engine/node.h"
#include "engine/object.h"

namespace halvik {

class GameWorldSigninButton : public engine::Component {
 public:
  static constexpr const char* kDotLayout = "UI/Prefabs/HomeDotHint";
  static constexpr const char* kTickCall = "SigninDotTick";

  engine::Ref<engine::Node> dotHint;
  int maxTimes = 0;

  void OnStart() override;
  void OnDestroy() override;
  void Tick();
};

}  // namespace halvik

#pragma once
// The race HUD's floating numbers over racers: "Miss", the rebound and the life steal. One instance lives
// on the race scene's HUD; racers reach it through current(), which is null when no race HUD exists, so
// racers run without one.

#include "engine/component.h"

namespace halvik {

class Motorcycle;

class GameWorldLevelInfo : public engine::Component {
 public:
  // The race scene's instance, or null.
  static GameWorldLevelInfo* current();

  void ShowMiss(Motorcycle& motor);
  void ShowReboundHP(Motorcycle& motor, int hpValue);
  void ShowAbsorbHP(Motorcycle& motor, int hpValue);

  void OnCreate() override;
  void OnDestroy() override;
};

}  // namespace halvik

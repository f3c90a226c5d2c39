#pragma once
// The trial offers of a lent weapon or motorcycle, in the thin form the race's end calls: the popup
// keeps the item, its state and the caller's callback, and answers at once as closed (the caller goes
// on as when the player closes it). The offers' own layout and buttons replace this form.

#include <functional>

#include "engine/component.h"

namespace engine {
class Node;
}

namespace halvik {

class ShopData;

class TrialPanel : public engine::Component {
 public:
  enum class State { trial = 0, get = 1 };

  void OnStart() override;

  ShopData* shopData = nullptr;
  State state = State::trial;
  // isClose: true when the player closed the offer, false when they chose the item.
  std::function<void(bool)> callback;
};

class WeaponTrialPanel final : public TrialPanel {
 public:
  static WeaponTrialPanel& Create(engine::Node& parent);
};

class MotorTrialPanel final : public TrialPanel {
 public:
  static MotorTrialPanel& Create(engine::Node& parent);
};

}  // namespace halvik

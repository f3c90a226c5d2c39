#pragma once
// The race harness's rocket launcher on a boss level: it fires the rockets the player picks up at the
// boss, as the race scene does.

#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class Collider;
class Node;
}  // namespace engine

namespace halvik {

class Boss;
class MotorcycleHost;

// The race scene's answer to a picked-up rocket: mounted on the rider, which aims at the boss; about a
// second later its warhead is handed to the boss, which flies it home; the empty launcher goes 0.6 s
// after that. A rocket picked up while one is being fired is ignored.
class BossRocketLauncher final : public engine::Component {
 public:
  engine::Ref<Boss> boss;
  std::function<void(const std::string&)> tell;
  bool hasRocket = false;
  int picked = 0;
  int fired = 0;

  void OnGetRocket(MotorcycleHost& vehicle, engine::Collider& pickup);

 private:
  engine::Routine Fire(engine::Ref<MotorcycleHost> vehicle, engine::Ref<engine::Node> rocket);
};

}  // namespace halvik

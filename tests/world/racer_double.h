#pragma once
// A stand-in racer: a motorcycle that was never built from a vehicle template (so it neither drives nor
// steers), a body on the Motor layer with a box collider two levels below its root (where a vehicle's
// colliders sit), registering itself with a track like a racer does and recording what the track and
// the map units ask of it.

#include <string>

#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigid_body.h"
#include "world/game_world_map.h"
#include "world/motorcycle.h"

namespace halvik {

class RacerDouble final : public Motorcycle {
 public:
  bool host = false;
  int atk = 30;
  std::string effect = "hit_bullet";
  MapRacer* chased = nullptr;
  int setHostCalls = 0;
  int plays = 0;
  int stops = 0;
  int kills = 0;
  engine::Ref<GameWorldMap> map;

  bool isHost() const override { return host; }
  void SetHost(MapRacer* target) override {
    chased = target;
    ++setHostCalls;
  }
  void Play() override { ++plays; }
  void Stop() override { ++stops; }
  int ATK() override { return atk; }
  std::string hitEffect() const override { return effect; }
  void KilledAttackTarget() override { ++kills; }
  void OnDestroy() override {
    if (GameWorldMap* track = map.get()) track->RemovePlayer(*this);
  }

  // A racer node at `position`; registered with `track` when one is given.
  static RacerDouble& Make(bool isHost, engine::Vector3 position, GameWorldMap* track = nullptr,
                           engine::Node* parent = nullptr) {
    engine::Node& root = engine::Node::Create(isHost ? "Host" : "AI", parent);
    root.SetPosition(position);
    root.SetLayer(engine::Layers::Motor);
    auto& body = root.Add<engine::RigidBody>();
    body.SetUseGravity(false);
    engine::Node& chassis = engine::Node::Create("chassis", &root);
    engine::Node& hull = engine::Node::Create("hull", &chassis);
    hull.SetLayer(engine::Layers::Motor);
    hull.Add<engine::BoxCollider>().SetSize({1, 1, 2});
    auto& racer = root.Add<RacerDouble>();
    racer.host = isHost;
    if (track) {
      racer.map = track;
      track->AddPlayer(racer);
    }
    return racer;
  }
};

}  // namespace halvik

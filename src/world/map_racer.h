#pragma once
// What the track and its map units need of a racer: whether it is the player's vehicle or a rival, its
// rank, play and stop, the rival's hit event and its chase target, and the aggressor's side of a weapon
// hit on a map target. The motorcycle implements it.

#include <string>

#include "engine/component.h"
#include "engine/event.h"

namespace halvik {

class IAttackTarget;

class MapRacer : public engine::Component {
 public:
  // The player's vehicle (`MotorcycleHost`) or a rival (`MotorcycleAI`).
  virtual bool isHost() const = 0;
  // Rivals only: the player vehicle they chase, or null while none is registered.
  virtual void SetHost(MapRacer* /*host*/) {}
  virtual void Play() = 0;
  virtual void Stop() = 0;

  // The rider's attack strength, its weapon's hit effect, and the report of a target it destroyed.
  virtual int ATK() const { return 0; }
  virtual std::string hitEffect() const { return {}; }
  virtual void KilledAttackTarget(IAttackTarget& /*target*/) {}

  // 0 is the leader; 99 until the track first sorts the racers.
  int rank = 99;
  // Victim, aggressor, combo count.
  engine::Event<MapRacer*, MapRacer*, int> onBeAttacked;
};

}  // namespace halvik

#pragma once
// What the track and its map units need of a racer: whether it is the player's vehicle or a rival, its
// rank, play and stop, the rival's hit event and its chase target. The motorcycle implements it.

#include "engine/component.h"
#include "engine/event.h"

namespace halvik {

class Motorcycle;

class MapRacer : public engine::Component {
 public:
  // The player's vehicle (`MotorcycleHost`) or a rival (`MotorcycleAI`).
  virtual bool isHost() const = 0;
  // Rivals only: the player vehicle they chase, or null while none is registered.
  virtual void SetHost(MapRacer* /*host*/) {}
  virtual void Play() = 0;
  virtual void Stop() = 0;

  // 0 is the leader; 99 until the track first sorts the racers.
  int rank = 99;
  // Victim, aggressor (null for boss, projectile and rebound damage), combo count.
  engine::Event<Motorcycle*, Motorcycle*, int> onBeAttacked;
};

}  // namespace halvik

#pragma once
// Anything a rider's weapon can hit: racers, bosses and road vehicles.

#include "engine/math/vector.h"

namespace engine {
class Node;
}
namespace halvik {

class Motorcycle;

class IAttackTarget {
 public:
  virtual ~IAttackTarget() = default;
  virtual engine::Node* transform() = 0;
  virtual engine::Node* gameObject() = 0;
  virtual void BeAttacked(Motorcycle& aggressor, engine::Vector3 hitPoint, int combo) = 0;
  virtual bool CanBeAttacked(Motorcycle& aggressor) = 0;
  virtual engine::Vector3 GetGunAttackPosition() = 0;
  virtual engine::Node* GetIKTarget() = 0;
  virtual bool alive() = 0;
};

}  // namespace halvik

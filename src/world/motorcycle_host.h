#pragma once
// The player's vehicle: a motorcycle steered by the race scene's touch handling (it writes isDrive,
// isIdlingDrive and targetX), with the player's steering sensitivity, ground effects and tyre traces,
// and the contact rules for obstacles, rammed rivals, rocket pickups and heal packs.

#include <string>

#include "engine/event.h"
#include "world/motorcycle.h"

namespace engine {
class Collider;
struct Collision;
}  // namespace engine

namespace halvik {

class MotorcycleHost final : public Motorcycle {
 public:
  // The relative speed above which a rival touched is rammed.
  static constexpr float cRamSpeed = 4.0f;
  // The largest sideways shove taken off a rammed rival, and the player's own swerve per contact.
  static constexpr float cMaxShove = 12.0f;
  static constexpr float cMaxSwerve = 1.5f;

  // The player's vehicle from the preloaded template; the race scene passes the theme's default tyre
  // effect and stamp switch (stamps replace the tyre traces).
  static MotorcycleHost* Create(const MotorcycleTemplate& motorTemplate, int motorLevel, GameWorldMap& gameWorldMap,
                                std::string defaultTireEffectName, bool enableStamp);
  // The same on a vehicle object that is already built.
  static MotorcycleHost* Create(engine::Node& vehicle, const MotorcycleTemplate& motorTemplate, int motorLevel,
                                GameWorldMap& gameWorldMap, std::string defaultTireEffectName, bool enableStamp);

  bool isHost() const override { return true; }
  void Play() override;
  void Stop() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

  // The coin factor of the player's grade.
  float GradeCoinMul() const;

  // Squared length of the shove taken off a rammed rival.
  engine::Event<float> onHitAI;
  engine::Event<> onHitObstacle;
  // The rocket pickup's collider, already disabled.
  engine::Event<engine::Collider&> onGetRocket;

 protected:
  std::string SkinName() const override;

 private:
  static MotorcycleHost* Setup(MotorcycleHost& host, std::string defaultTireEffectName, bool enableStamp);
};

}  // namespace halvik

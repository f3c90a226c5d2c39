#pragma once
// A rival racer: a motorcycle whose throttle, speed cap and desired line come from a small controller
// instead of a finger. It takes a random vehicle, weapon and hat from its AI row, keeps its pace tied to
// the player's inside a pursuit zone, dodges obstacles and road edges with box casts, may fight back
// after a number of hits, shows its race position on a badge, pops an emoji when it hits or is hit,
// carries a mark while it is the one that last killed the player, and has a floating HP bar.
//
// Lifecycle: Create picks the vehicle and runs Init (inside Motorcycle::Create), then InitAI; the track
// gives it the player's vehicle as `host` when either registers; Play starts the controller; after every
// frame the vehicle steps, the controller decides, and the throttle and speed cap follow the player;
// Stop destroys it 0 or 5 s later, a killing weapon hit 8 s later.

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/object.h"
#include "engine/physics/collision.h"
#include "world/motorcycle.h"
#include "world/motorcycle_ai_control.h"

namespace engine {
class Material;
class MeshRenderer;
class Renderer;
}  // namespace engine

namespace halvik {

class AIHPBar;
class AITemplate;
class MotorcycleHost;

class MotorcycleAI final : public Motorcycle, public AIRadar {
 public:
  // A uniformly random vehicle of the row, created on `gameWorldMap` and set up from the row; null when
  // the row lists no vehicle. The track places it.
  static MotorcycleAI* Create(GameWorldMap& gameWorldMap, const AITemplate& aiTemplate);

  void InitAI(const AITemplate& ai);
  void Init(GameWorldMap& map) override;
  void OnLateUpdate() override;
  void Play() override;
  void Stop() override;
  void BeAttacked(Motorcycle& aggressor, engine::Vector3 hitPoint, int combo) override;
  using Motorcycle::BeAttacked;
  void RankChanged() override;
  void ShowEmoji(bool happy) override;
  void MarkRevenged() override;
  void UnmarkRevenged() override;
  void SetHost(MapRacer* target) override;

  // The race HUD calls it after each hit by the player: (HP + that hit's ATK) / maxHP, then HP / maxHP.
  void ShowHpBar(float rawPercentage, float newPercentage);

  // The radar: free distance to the first thing the box meets along z, -x and +x, or kNoHit.
  float forwardHitDistance() override;
  float leftHitDistance() override;
  float rightHitDistance() override;

  const AITemplate* aiTemplate() const { return mAiTemplate; }
  MotorcycleAIController& controller() { return mController; }
  AIHPBar* hpBar() const { return mHpBar.get(); }
  engine::MeshRenderer* rankMeshRender() const { return mRankMeshRender.get(); }
  engine::Renderer* bodyMeshRenderer() const { return mBodyMeshRenderer.get(); }
  engine::Node* emojiTransform() const { return mEmojiTransform.get(); }
  engine::Node* revengeObject() const { return mRevengeObject.get(); }
  bool canBeatback() const { return mCanBeatback; }
  bool attackAllowed() const { return canAttack; }
  int beAttackTimes() const { return mBeAttackTimes; }

  engine::Ref<MotorcycleHost> host;
  int boxCastForwardLayerMask = 0;
  int boxCastHorizontalLayerMask = 0;
  // Half extents of the radar box.
  engine::Vector3 boxCastSize{0.5f, 10, 0.8f};
  float maxPursuitPos = 0;
  float boxCastDistance = 0;
  float pursuitDistance = 0;
  float pursuitWidth = 0;
  float speedScale = 1;
  float idlingScale = 1;
  float sprintScale = 1;
  // How far the rival may lead the player before it lets go of the throttle; set at Play.
  float waitingDistance = 0;

 private:
  // Sweeps the radar box along `direction`; true with `mRadarHit` filled when something is met.
  bool BoxCast(engine::Vector3 direction, int mask);
  void HideBadge();
  // The skin's own colour tinted by `tint`: its alpha is the strength (0 leaves the skin as it is).
  void SetBodyTint(engine::Color tint);

  const AITemplate* mAiTemplate = nullptr;
  MotorcycleAIController mController{*this};
  bool mCanBeatback = false;
  int mBeAttackTimes = 0;
  engine::Ref<engine::MeshRenderer> mRankMeshRender;
  std::shared_ptr<engine::Material> mRankMaterial;
  engine::Ref<engine::Node> mEmojiTransform;
  std::shared_ptr<engine::Material> mEmojiMaterial;
  engine::Ref<engine::Node> mRevengeObject;
  engine::Ref<engine::Renderer> mBodyMeshRenderer;
  engine::Color mBodyColor = engine::Color(1, 1, 1, 1);
  engine::Ref<AIHPBar> mHpBar;
  engine::RaycastHit mRadarHit;
  engine::Vector3 mBoxCenter;
};

}  // namespace halvik

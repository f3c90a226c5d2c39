/*
 * Runs the treasure from its drop into view to the result of the shot. Create ties it to the
 * rider, and OnCreate starts the entry and the swinging sight. BeAttacked then freezes the sight
 * and hands over the warhead, which OnUpdate flies until Hit or Miss reports through
 * onAttackCompleted. A non-null warheadObject is what marks a shot in flight, so both endings
 * clear it.
 */
#include "world/treasure_box.h"

#include <cmath>
#include <utility>

#include "engine/node.h"
#include "engine/random.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "framework/halvik_utils.h"
#include "framework/resource_collector.h"
#include "framework/sample_sound_2d.h"
#include "platform/halvik_application.h"
#include "progression/game_manager.h"
#include "world/pickup_targets.h"

namespace halvik {

using engine::Ease;
using engine::LoopType;
using engine::RotateMode;
using engine::Tween;

TreasureBox* TreasureBox::Create(PickupRider& player) {
  // Without a treasure template nothing is built and the caller gets null.
  auto original = ResourceCollector::GetTreasure();
  if (!original) return nullptr;
  engine::Node& treasure = engine::Templates::Instantiate(*original);
  auto& box = treasure.Add<TreasureBox>();
  box.followTarget = &player.node();
  box.player = &player;
  return &box;
}

void TreasureBox::OnCreate() {
  warheadRoot = HalvikUtils::FindNodeByName(&node(), "warheadRoot");
  warheadRotate = HalvikUtils::FindNodeByName(warheadRoot, "warheadRotate");
  gunsight = HalvikUtils::FindNodeByName(&node(), "gunsight");
  _box = HalvikUtils::FindNodeByName(&node(), "box");

  if (engine::Node* sight = gunsight.get()) {
    sight->SetLocalPosition({-3.5f, 0, 0});
    // The swing is kept in sightSwing_ so BeAttacked can stop it. It ignores the game's time
    // scale, as do the entry tweens below, so slowed time does not slow the sight.
    sightSwing_ = Tween::LocalMoveX(*sight, 3.5f, 1.0f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo).SetUpdate(true);
  }
  engine::Node* boxNode = _box.get();
  if (!boxNode) return;
  boxNode->SetLocalPosition({0, 12, 0});
  Tween::LocalMoveY(*boxNode, 0, 0.6f).SetEase(Ease::OutBack).SetUpdate(true);
  Tween::PunchScale(*boxNode, {0.3f, -0.6f, 0.3f}, 1.0f, 10, 1.0f).SetDelay(0.3f).SetEase(Ease::OutSine).SetUpdate(true);
  // The callback holds a reference instead of `this`, because the treasure may be gone before the
  // turn ends.
  engine::Ref<TreasureBox> self(this);
  Tween::LocalRotate(*boxNode, {0, 360, 0}, 0.6f, RotateMode::FastBeyond360)
      .SetRelative()
      .SetEase(Ease::Linear)
      .SetUpdate(true)
      .OnComplete([self] {
        TreasureBox* treasure = self.get();
        engine::Node* spinning = treasure ? treasure->_box.get() : nullptr;
        if (!spinning) return;
        // From here on the box turns on game time.
        Tween::LocalRotate(*spinning, {0, 360, 0}, 3.0f, RotateMode::FastBeyond360)
            .SetRelative()
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Restart);
        if (treasure->onEnterCompleted) treasure->onEnterCompleted();
      });
}

bool TreasureBox::hasHitTheTarget() const {
  engine::Node* sight = gunsight.get();
  // The hit zone is the middle 2 units of a 7 unit swing; an offset of exactly 1 misses, and so
  // does a missing sight.
  return sight && std::fabs(sight->localPosition().x) < 1.0f;
}

void TreasureBox::OnUpdate() {
  if (engine::Node* target = followTarget.get()) {
    engine::Vector3 at = target->position();
    // The treasure stays on the middle of the road, 1 above and 15 ahead of the rider, until
    // followTarget is cleared.
    node().SetPosition({0, at.y + 1, at.z + 15});
  }
  engine::Node* warhead = warheadObject.get();
  engine::Node* root = warheadRoot.get();
  if (!warhead || !root) return;
  // The sight stopped in BeAttacked, so this gives the same answer throughout the flight.
  bool hit = hasHitTheTarget();
  engine::Node* boxNode = _box.get();
  // Aiming is repeated at each update because the box can still be moving with the rider. A
  // missing shot keeps its first direction.
  if (hit && boxNode) root->LookAt(*boxNode);
  root->Translate({0, 0, 12.0f * engine::Time::delta()}, engine::Space::Self);
  if (hit) {
    if (boxNode && engine::Vector3::Distance(boxNode->position(), warhead->position()) < 2.0f) Hit(*boxNode, *warhead);
    return;
  }
  // Only a missing shot in flight uses up this timer; waiting for the player to fire does not.
  autoLeaveTimer -= engine::Time::delta();
  if (autoLeaveTimer <= 0) Miss(*warhead);
}

void TreasureBox::Hit(engine::Node& boxNode, engine::Node& warhead) {
  SampleSound2D::PlayEffect("1003");
  PickupRider* rider = player.get();
  if (engine::Node* torso = rider ? rider->torsoBone() : nullptr)
    GameManager::PlayFlyEffect("Effect/Diamonds/Diamonds", boxNode.position(), *torso);
  if (engine::Node* blast = GameManager::PlayITOEffect("baozha", &node(), 5.0f))
    blast->SetLocalPosition(boxNode.localPosition());
  // The gems and the blast take their place from the box, so it is destroyed only after both have
  // started.
  engine::Destroy(boxNode);
  HideMesh(warhead);
  followTarget = nullptr;
  warheadObject = nullptr;
  if (onAttackCompleted) onAttackCompleted(true);
}

void TreasureBox::Miss(engine::Node& warhead) {
  // The result is reported before the blast and Leave, while warheadObject is still set; in Hit
  // the callback comes last.
  if (onAttackCompleted) onAttackCompleted(false);
  SampleSound2D::PlayEffect("1003");
  if (engine::Node* blast = GameManager::PlayITOEffect("baozha", &node(), 5.0f)) blast->SetPosition(warhead.position());
  HideMesh(warhead);
  warheadObject = nullptr;
  Leave();
}

void TreasureBox::HideMesh(engine::Node& warhead) {
  // Only the mesh is hidden, so the trail attached to the warhead is not cut off with it.
  if (auto* mesh = warhead.Get<engine::MeshRenderer>()) mesh->SetEnabled(false);
}

void TreasureBox::BeAttacked(engine::Node& warhead, std::function<void(bool)> callback) {
  onAttackCompleted = std::move(callback);
  warheadObject = &warhead;
  engine::Node* root = warheadRoot.get();
  engine::Node* mount = warheadRotate.get();
  // The root takes the warhead's pose before the warhead is moved under it, so the flight starts
  // where the rocket was. The root then carries the forward motion, the mount the roll, and the
  // warhead its own sideways swing.
  if (root) root->SetPositionAndRotation(warhead.position(), warhead.rotation());
  if (mount) {
    warhead.SetParent(mount, true);
    // Four turns of 0.5 to 1 s each give 2 to 4 s of roll.
    Tween::LocalAxisRotate(*mount, {0, 0, 1}, 360, engine::Random::Range(0.5f, 1.0f))
        .SetEase(Ease::Linear)
        .SetLoops(4, LoopType::Restart)
        .SetUpdate(true);
  }
  // Out to the side and back, so the warhead corkscrews about its flight line.
  Tween::LocalMoveX(warhead, engine::Random::Range(1.5f, 2.0f), 1.0f)
      .SetEase(Ease::OutSine)
      .SetLoops(2, LoopType::Yoyo)
      .SetUpdate(true);
  GameManager::PlayEffect("trail", &warhead);
  SampleSound2D::PlayEffect("1001");
  // Where the sight stands now decides the shot.
  sightSwing_.Kill();
  // This effect and the tap mark a good shot at launch; the blast on impact belongs to Hit.
  if (hasHitTheTarget()) {
    GameManager::PlayEffect("Explode", &node());
    if (auto* platform = engine::Scenes::FindFirst<HalvikApplication>())
      platform->TapticImpact(HalvikApplication::TapticImpactType::Medium);
  }
}

void TreasureBox::Leave() {
  engine::Node* boxNode = _box.get();
  followTarget = nullptr;
  if (!boxNode) return;
  // The endless spin has to end before the exit tweens start, or both would turn the box. After a
  // hit the box is gone and only followTarget is cleared.
  Tween::Kill(*boxNode);
  Tween::LocalRotate(*boxNode, {0, 360, 0}, 0.6f, RotateMode::FastBeyond360).SetRelative().SetEase(Ease::Linear);
  Tween::LocalMoveY(*boxNode, 8, 0.6f).SetRelative().SetEase(Ease::InBack);
}

}  // namespace halvik

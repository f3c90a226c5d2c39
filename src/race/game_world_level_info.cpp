#include "race/game_world_level_info.h"

#include <string>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/reset_registry.h"
#include "engine/templates.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect.h"
#include "engine/ui/text.h"
#include "framework/halvik_utils.h"
#include "progression/game_manager.h"
#include "world/boss.h"
#include "world/driver.h"
#include "world/motorcycle.h"
#include "world/motorcycle_host.h"

namespace halvik {
namespace {

engine::Ref<GameWorldLevelInfo> sCurrent;
const engine::ResetRegistration kReset("GameWorldLevelInfo", [] { sCurrent.reset(); });

constexpr engine::Color kMissColor(0, 1, 0, 1);
constexpr engine::Color kAbsorbColor(1, 0, 0, 1);
// Numbers over racers are drawn larger than the template.
constexpr float kEmphasis = 1.25f;
constexpr float kFadeTime = 0.35f;
constexpr float kLifetime = 2.0f;
// A plain hit on the boss: a shorter, quicker number than an emphasised one.
constexpr float kPlainFadeTime = 0.2f;
constexpr float kPlainLifetime = 1.5f;
constexpr engine::Color kCriticalColor(1, 0, 0, 1);
constexpr engine::Color kRevengeColor(0.706f, 0, 1, 1);
constexpr engine::Color kRocketColor(1, 0, 0, 1);

engine::Node* TorsoBone(Motorcycle& motor) {
  const Driver* rider = motor.driver();
  return rider ? rider->torsoBone() : nullptr;
}

}  // namespace

GameWorldLevelInfo* GameWorldLevelInfo::current() { return sCurrent.get(); }

GameWorldLevelInfo& GameWorldLevelInfo::Create(engine::Node& parent) {
  engine::Node& root = HalvikUtils::Instantiate(kLayout, &parent);
  return root.Add<GameWorldLevelInfo>();
}

engine::Color GameWorldLevelInfo::reboundColor() { return engine::Color32(248, 0, 255, 200); }

void GameWorldLevelInfo::OnCreate() {
  sCurrent = this;
  localeText_lifeSteal = GameManager::GetText("@1015");
  localeText_rebound = GameManager::GetText("@1020");
  localeText_critical = GameManager::GetText("@1014");
  localeText_revenge = GameManager::GetText("@1016");
  mainCamera_ = engine::Camera::main();
  if (engine::ui::Canvas* canvas = node().GetInParent<engine::ui::Canvas>()) {
    engine::ui::Canvas* root = canvas->rootCanvas();
    canvasCamera_ = dynamic_cast<engine::Camera*>(root->worldCamera().get());
  }
  flyNumber_ = HalvikUtils::FindNodeInAllChildren(&node(), "aiFlyNumber");
  if (!flyNumber_) engine::Log::Error("GameWorldLevelInfo: the layout has no floating-number template \"aiFlyNumber\"");
}

void GameWorldLevelInfo::OnDestroy() {
  if (sCurrent.get() == this) sCurrent.reset();
}

void GameWorldLevelInfo::ShowMiss(Motorcycle& motor) { ShowOverRider(motor, "Miss", kMissColor); }

void GameWorldLevelInfo::ShowReboundHP(Motorcycle& motor, int hpValue) {
  ShowOverRider(motor, localeText_rebound + std::to_string(hpValue), reboundColor());
}

void GameWorldLevelInfo::ShowAbsorbHP(Motorcycle& motor, int hpValue) {
  ShowOverRider(motor, localeText_lifeSteal + std::to_string(hpValue), kAbsorbColor);
}

void GameWorldLevelInfo::ShowReboundHP(Boss& boss, int hpValue) {
  ShowFloatingText(boss.GetGunAttackPosition(), localeText_rebound + std::to_string(hpValue), reboundColor(), 1.0f,
                   kFadeTime, kLifetime);
}

MotorcycleHost* GameWorldLevelInfo::player() const { return player_.get(); }

void GameWorldLevelInfo::SetPlayer(MotorcycleHost& host) { player_ = &host; }

void GameWorldLevelInfo::ShowAttackBoss(Boss& boss, int danmage, bool isRockt) {
  MotorcycleHost* host = player_.get();
  if (!host) return;
  Driver* rider = host->driver();
  // Both flags are read, so both are cleared whatever the first says.
  const bool critical = rider && rider->LastAttckIsCritical();
  const bool revenge = rider && rider->LastAttckIsRevenge();
  std::string text;
  engine::Color color = engine::Color(1, 1, 1, 1);
  if (engine::Node* flyNumber = flyNumber_.get())
    if (auto* label = flyNumber->Get<engine::ui::Text>()) color = label->color();
  if (critical) {
    text += localeText_critical;
    color = kCriticalColor;
  }
  if (revenge) {
    text += localeText_revenge;
    color = kRevengeColor;
  }
  if (isRockt) color = kRocketColor;
  text += std::to_string(danmage);
  engine::Node* anchor = boss.flyTextTarget();
  const engine::Vector3 at = anchor ? anchor->position() : boss.node().position();
  const bool emphasised = critical || revenge || isRockt;
  ShowFloatingText(at, text, color, 1.0f, emphasised ? kFadeTime : kPlainFadeTime,
                   emphasised ? kLifetime : kPlainLifetime);
}

void GameWorldLevelInfo::ShowOverRider(Motorcycle& motor, std::string_view text, engine::Color color) {
  engine::Node* bone = TorsoBone(motor);
  if (!bone) return;
  ShowFloatingText(bone->position(), text, color, kEmphasis, kFadeTime, kLifetime);
}

engine::Node* GameWorldLevelInfo::ShowFloatingText(engine::Vector3 anchor, std::string_view text, engine::Color color,
                                                   float scale, float fadeTime, float lifetime) {
  engine::Node* flyNumber = flyNumber_.get();
  if (!flyNumber) return nullptr;
  engine::Node& copy = engine::Templates::Instantiate(*flyNumber);
  auto* label = copy.Get<engine::ui::Text>();
  if (label) {
    label->SetText(text);
    label->SetColor(color);
  }
  copy.SetActive(true);
  copy.SetParent(node().parent() ? node().parent() : &node(), true);
  copy.SetLocalScale(engine::Vector3(scale, scale, scale));
  // Settle the copy's placement from the template now, so the layout keeps the position set below.
  if (auto* rect = copy.Get<engine::ui::Rect>()) (void)rect->anchoredPosition();

  if (!mainCamera_) mainCamera_ = engine::Camera::main();
  if (engine::Camera* eye = mainCamera_.get()) {
    engine::Vector3 screen = eye->WorldToScreenPoint(anchor + engine::Vector3(0, kAnchorRise, 0));
    screen.z = kCanvasDepth;
    // An overlay canvas has no camera: its world units are screen pixels.
    engine::Camera* canvasEye = canvasCamera_.get();
    copy.SetPosition(canvasEye ? canvasEye->ScreenToWorldPoint(screen) : engine::Vector3(screen.x, screen.y, 0));
  }

  engine::Tween::LocalMoveY(copy, kRise, kRiseTime).SetRelative().SetEase(engine::Ease::Linear).SetUpdate(true);
  if (label) {
    engine::Tween::Fade(*label, 0, fadeTime).SetDelay(kFadeDelay).SetEase(engine::Ease::Linear).SetUpdate(true);
  }
  engine::Ref<engine::Node> handle(copy);
  engine::Tween::DelayedCall(lifetime, [handle] {
    if (handle) engine::Destroy(*handle);
  }).SetUpdate(true).SetTarget(copy);
  return &copy;
}

}  // namespace halvik

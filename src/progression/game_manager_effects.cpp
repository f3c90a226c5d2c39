/*
 * Creates the game's visual effects from templates and attaches them to nodes. Some are made at
 * once and returned, while the fly effects and the flash wait for a load and finish in a
 * completion handler. Those handlers hold engine::Ref objects rather than bare pointers, because a
 * node may be gone when the load ends. The coin, gem and flag methods find their goal on the
 * TokenBox bar and share PlayFlyEffect, which hands the goal to a ParticleSystemTarget.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/fx/particle_system.h"
#include "engine/node.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/ui/canvas.h"
#include "framework/halvik_utils.h"
#include "framework/resource_collector.h"
#include "framework/sample_sound_2d.h"
#include "framework/token_box.h"
#include "progression/game_manager.h"
#include "progression/particle_system_target.h"

namespace halvik {

namespace {

constexpr const char* kCoinFly = "Effect/gold/gold";
constexpr const char* kGemFly = "Effect/gold/gem";
constexpr const char* kFlagFly = "Effect/gold/flag";
constexpr const char* kFlash = "Effect/flash/flash";
// The finger hint, from the folder of skeletal-animation resources.
constexpr const char* kFinger = "Skeletal/finger";

// The list is built on the first call, so the component registration below can use it whatever the
// order of static initialisation.
const engine::FieldList& ParticleSystemTargetFields() {
  static const engine::FieldList list{
      engine::fields::ReadOnly("Speed", &ParticleSystemTarget::Speed),
      engine::fields::ReadOnly("SpeedSmoothness", &ParticleSystemTarget::SpeedSmoothness),
  };
  return list;
}

}  // namespace

HALVIK_COMPONENT(ParticleSystemTarget, ParticleSystemTargetFields());

// The name is used for both folder and template, so "boom" loads "Effect/boom/boom". An effect
// stored under another layout cannot be played through here.
engine::Node& GameManager::PlayEffect(const std::string& name, engine::Node* parent) {
  return halvik::HalvikUtils::Instantiate("Effect/" + name + "/" + name, parent);
}

// Makes world-space particles follow customSimulationSpace instead of staying behind when it
// moves. Systems in another space are left as they are.
void GameManager::TranslateEffectSimulationWorldToCustom(engine::Node& node, engine::Node& customSimulationSpace) {
  std::vector<engine::ParticleSystem*> systems = node.GetAllInChildren<engine::ParticleSystem>(true);
  // Adds the node's own system if the child search did not return it; the check keeps it from
  // being listed twice.
  if (engine::ParticleSystem* own = node.Get<engine::ParticleSystem>();
      own && std::find(systems.begin(), systems.end(), own) == systems.end())
    systems.push_back(own);
  for (engine::ParticleSystem* ps : systems) {
    if (ps->simulationSpace() == engine::SimulationSpace::World)
      ps->SetSimulationSpace(engine::SimulationSpace::Custom, &customSimulationSpace);
  }
}

// Plays the sound at once and the particles when the template is loaded. A failed load leaves the
// sound without an effect.
void GameManager::PlayFlyEffect(const std::string& path, engine::Vector3 begin, engine::Node& end) {
  halvik::SampleSound2D::PlayEffect("1010");
  engine::Ref<engine::Node> target(&end);
  auto load = engine::Assets::LoadAsync<engine::ObjectTemplate>(halvik::HalvikUtils::GetTemplateAddress(path));
  load->OnCompleted([begin, target](engine::AssetLoad<engine::ObjectTemplate>& done) {
    if (!done.succeeded() || !done.result()) return;
    engine::Node& effect = engine::Templates::Instantiate(*done.result());
    effect.SetPosition(begin);
    // Without this component the effect still appears at begin, but nothing here gives it a goal.
    if (ParticleSystemTarget* pull = effect.Get<ParticleSystemTarget>()) pull->Target = target;
    // The effect is removed after 2 seconds, so the flight has to fit in that time.
    engine::Destroy(effect, 2.0f);
  });
}

// Uses a template that ResourceCollector hands over at once and returns null when there is none.
// With delayDestroy at 0 or below no removal is scheduled, and the caller has to destroy the
// returned node.
engine::Node* GameManager::PlayITOEffect(const std::string& name, engine::Node* parent, float delayDestroy) {
  std::shared_ptr<engine::ObjectTemplate> original =
      halvik::ResourceCollector::GetITOEffect(halvik::HalvikUtils::GetTemplateAddress("Effect/ITO/" + name));
  if (!original) return nullptr;
  engine::Node& effect = engine::Templates::Instantiate(*original, parent);
  if (delayDestroy > 0) engine::Destroy(effect, delayDestroy);
  return &effect;
}

// Plays a flash over the surface of parent by emitting from the points of the mesh it draws.
void GameManager::PlayFlash(engine::Node& parent) {
  engine::Ref<engine::Node> owner(&parent);
  halvik::HalvikUtils::GetTempHandle(kFlash)->OnCompleted([owner](engine::AssetLoad<engine::ObjectTemplate>& done) {
    engine::Node* node = owner.get();
    // The parent may have been destroyed during the load, and then no effect is created.
    if (!node || !done.result()) return;
    engine::Node& effect = engine::Templates::Instantiate(*done.result(), node);
    engine::ParticleSystem* ps = effect.Get<engine::ParticleSystem>();
    // The particle system may sit on the root of the effect or below it; the root is preferred.
    if (!ps) ps = effect.GetInChildren<engine::ParticleSystem>(true);
    const engine::MeshRenderer* renderer = node->Get<engine::MeshRenderer>();
    const engine::Mesh* mesh = renderer ? renderer->drawnMesh() : nullptr;
    // With no system or no mesh the effect stays under the parent with the shape from its
    // template.
    if (!ps || !mesh) return;
    ps->shape.enabled = true;
    ps->shape.shape = engine::ParticleShape::Mesh;
    ps->shape.meshPoints = mesh->vertices();
    ps->shape.meshNode = node;
  });
}

// Lifts parent above canvases with a sorting order below 100 and puts the finger under it.
// Existing components are reused, but each call creates another finger. Destroying the returned
// finger leaves the canvas and its sorting order on parent.
engine::Node& GameManager::ShowFingerHint(engine::Node& parent) {
  auto* canvas = parent.Get<engine::ui::Canvas>();
  if (!canvas) canvas = &parent.Add<engine::ui::Canvas>();
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(100);
  if (!parent.Get<engine::ui::GraphicRaycaster>()) parent.Add<engine::ui::GraphicRaycaster>();
  return halvik::HalvikUtils::Instantiate(kFinger, &parent);
}

namespace {

// The bar's icon for one currency, or null without a bar.
engine::Node* BarIcon(engine::Ref<engine::Node> (halvik::TokenBox::*icon)()) {
  // The icon getter is passed as a member pointer, so one null check of the bar serves all three
  // currencies.
  halvik::TokenBox* bar = halvik::TokenBox::instance.get();
  return bar ? (bar->*icon)().get() : nullptr;
}

}  // namespace

void GameManager::FlyCoinFrom(engine::Node& begin) { FlyCoinFrom(begin.position()); }

// With no bar or no icon the call ends before PlayFlyEffect, so there is no sound either.
void GameManager::FlyCoinFrom(engine::Vector3 begin) {
  if (engine::Node* icon = BarIcon(&halvik::TokenBox::vvcoinIcon)) PlayFlyEffect(kCoinFly, begin, *icon);
}

void GameManager::FlyGemFrom(engine::Node& begin) {
  if (engine::Node* icon = BarIcon(&halvik::TokenBox::vvgemIcon)) PlayFlyEffect(kGemFly, begin.position(), *icon);
}

void GameManager::FlyFlagFrom(engine::Node& begin) {
  if (engine::Node* icon = BarIcon(&halvik::TokenBox::vvflagIcon)) PlayFlyEffect(kFlagFly, begin.position(), *icon);
}

}  // namespace halvik

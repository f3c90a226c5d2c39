#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/fx/particle_system.h"
#include "engine/node.h"
#include "engine/templates.h"
#include "framework/halvik_utils.h"
#include "framework/sample_sound_2d.h"
#include "progression/game_manager.h"
#include "progression/particle_system_target.h"

engine::Node& GameManager::PlayEffect(const std::string& name, engine::Node* parent) {
  return Halvik::HalvikUtils::Instantiate("Effect/" + name + "/" + name, parent);
}

void GameManager::TranslateEffectSimulationWorldToCustom(engine::Node& node, engine::Node& customSimulationSpace) {
  std::vector<engine::ParticleSystem*> systems = node.GetAllInChildren<engine::ParticleSystem>(true);
  if (engine::ParticleSystem* own = node.Get<engine::ParticleSystem>();
      own && std::find(systems.begin(), systems.end(), own) == systems.end())
    systems.push_back(own);
  for (engine::ParticleSystem* ps : systems) {
    if (ps->simulationSpace() == engine::SimulationSpace::World)
      ps->SetSimulationSpace(engine::SimulationSpace::Custom, &customSimulationSpace);
  }
}

void GameManager::PlayFlyEffect(const std::string& path, engine::Vector3 begin, engine::Node& end) {
  Halvik::SampleSound2D::PlayEffect("1010");
  engine::Ref<engine::Node> target(&end);
  auto load = engine::Assets::LoadAsync<engine::ObjectTemplate>(Halvik::HalvikUtils::GetTemplateAddress(path));
  load->OnCompleted([begin, target](engine::AssetLoad<engine::ObjectTemplate>& done) {
    if (!done.succeeded() || !done.result()) return;
    engine::Node& effect = engine::Templates::Instantiate(*done.result());
    effect.SetPosition(begin);
    if (ParticleSystemTarget* pull = effect.Get<ParticleSystemTarget>()) pull->Target = target;
    engine::Destroy(effect, 2.0f);
  });
}

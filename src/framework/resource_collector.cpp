/*
 * Fills string-keyed caches with object templates and animator controllers and hands them out by
 * key. CollectOnSplash walks the motorcycle and weapon tables, starts one load per distinct path
 * plus two fixed ones, then asks for two label groups whose loads start only after a deferred
 * query. Completion callbacks store the result and raise the shared counter that IsLoadAllComplete
 * reads. The getters start no loads, so a key must have been collected first. ResetForTests
 * changes the generation number, which cuts off callbacks of earlier runs.
 */
#include "framework/resource_collector.h"

#include <exception>
#include <utility>

#include "data/equipment_tables.h"
#include "engine/anim/animator_controller.h"
#include "engine/log.h"
#include "engine/reset_registry.h"
#include "engine/templates.h"
#include "framework/halvik_utils.h"

namespace halvik {
namespace {

constexpr std::string_view kShoesWeapon = "Entities/Dress/Weapon/shoes";
constexpr std::string_view kPlayer = "Entities/Player/player";
constexpr std::string_view kTreasure = "Entities/MapElement/Treasure/Treasure";

template <class T>
std::shared_ptr<T> Lookup(const ResourceCollector::Dict<T>& dict, const std::string& key, std::string_view what) {
  // Only an absent key is logged; a key whose load is pending has an entry holding null, which is
  // returned silently.
  auto it = dict.find(key);
  if (it == dict.end()) {
    engine::Log::Warning("ResourceCollector: " + std::string(what) + " '" + key + "' was never preloaded");
    return nullptr;
  }
  return it->second;
}

}  // namespace

// While loads are held, the handle is built by hand and the real, synchronous load waits inside
// the queued closure. The closure shares ownership of the handle, so callers may drop theirs.
template <class T>
std::shared_ptr<engine::AssetLoad<T>> ResourceCollector::StartLoad(const std::string& address) {
  if (!holdLoads_) return engine::Assets::LoadAsync<T>(address);
  auto load = std::make_shared<engine::AssetLoad<T>>(address);
  heldLoads_.push_back([load, address] { load->Finish(engine::Assets::Load<T>(address)); });
  return load;
}

std::shared_ptr<engine::AssetLoad<engine::ObjectTemplate>> ResourceCollector::StartTemplateLoad(std::string_view name) {
  if (!holdLoads_) return HalvikUtils::GetTempHandle<engine::ObjectTemplate>(name);
  return StartLoad<engine::ObjectTemplate>(HalvikUtils::GetTemplateAddress(name));
}

std::size_t ResourceCollector::HeldLoadCountForTests() { return heldLoads_.size(); }

void ResourceCollector::FinishHeldLoadForTests(std::size_t index) {
  if (index >= heldLoads_.size()) return;
  // Taken out of the list before it runs, because its callbacks may queue further held loads.
  // Later indexes shift down: after finishing index 1 of three, the former index 2 is 1.
  auto finish = std::move(heldLoads_[index]);
  heldLoads_.erase(heldLoads_.begin() + static_cast<std::ptrdiff_t>(index));
  finish();
}

void ResourceCollector::CollectOnSplash() {
  if (alreadyCollected_) return;
  alreadyCollected_ = true;
  const int generation = generation_;
  // A callback from before a reset must not count: the reset puts the counter at 0, and one stale
  // completion would make it 1, so IsLoadAllComplete, which tests for exactly 0, would fail.
  auto current = [generation] { return generation == generation_; };

  // Starts one load into `dict` under `key` unless the key is there already (rows sharing a path share
  // one load).
  auto loadInto = [&]<class T>(Dict<T>& dict, const std::string& key, std::shared_ptr<engine::AssetLoad<T>> load) {
    // This null entry is what the callers' contains checks find, so a second row with the same
    // path is skipped even while the first load is pending.
    dict.emplace(key, nullptr);
    MarkBeginLoad();
    // Holding the map by reference works because the maps passed in are static members that
    // outlive the callback.
    load->OnCompleted([&dict, key, current](engine::AssetLoad<T>& done) {
      if (!current()) return;
      dict[key] = done.result();
      MarkCompletedLoad();
    });
  };

  for (const MotorcycleTemplate* row : MotorcycleTemplate::Lis()) {
    const std::string& path = row->prefabPath;
    if (motorTemplates_.contains(path)) continue;
    loadInto(motorTemplates_, path, StartTemplateLoad(path));
  }

  for (const WeaponTemplate* row : WeaponTemplate::Lis()) {
    // Rows without a prefab share the shoes entry. GetWeapon makes no such substitution, so an
    // empty path misses there.
    std::string path = row->prefabPath.empty() ? std::string(kShoesWeapon) : row->prefabPath;
    if (weaponTemplates_.contains(path)) continue;
    loadInto(weaponTemplates_, path, StartTemplateLoad(path));
  }

  MarkBeginLoad();
  StartTemplateLoad(kPlayer)->OnCompleted(
      [current](engine::AssetLoad<engine::ObjectTemplate>& done) {
        if (!current()) return;
        playerTemplate_ = done.result();
        MarkCompletedLoad();
      });

  for (const MotorcycleTemplate* row : MotorcycleTemplate::Lis()) {
    const std::string& path = row->animatorPath;
    // The key is the table's own path, while the load uses the address derived from it;
    // GetAnimator therefore expects the table's path.
    if (playerAniCtlDict_.contains(path)) continue;
    loadInto(playerAniCtlDict_, path,
             StartLoad<engine::AnimatorController>(HalvikUtils::GetMovedAddress(path)));
  }

  MarkBeginLoad();
  StartTemplateLoad(kTreasure)->OnCompleted(
      [current](engine::AssetLoad<engine::ObjectTemplate>& done) {
        if (!current()) return;
        treasureTemplate_ = done.result();
        MarkCompletedLoad();
      });

  AddResGroupToDict<engine::ObjectTemplate>("ito_effect", itoEffectDict_, "template");
  AddResGroupToDict<engine::ObjectTemplate>("default", defaultTemplates_, "template");
}

template <class T>
void ResourceCollector::AddResGroupToDict(const std::string& label, Dict<T>& dict, std::string_view kind) {
  const int generation = generation_;
  // For a label with 3 locations, counted alone and with loads finishing later, the counter goes
  // to -1 here, -4 after the loop, -3 at the closing mark and 0 after the third completion.
  MarkBeginLoad();  // the label's own mark
  std::string wanted(kind);
  // The location query answers on a later frame, like the asset loads it leads to.
  engine::Assets::Defer([label, &dict, wanted, generation] {
    if (generation != generation_) return;
    std::vector<engine::AssetLocation> locations;
    try {
      locations = labelQuery_ ? labelQuery_(label, wanted) : engine::Assets::WithLabel(label, wanted);
    } catch (const std::exception& error) {
      engine::Log::Error("ResourceCollector: the query for label '" + label + "' failed: " + error.what());
      locations.clear();
    } catch (...) {
      engine::Log::Error("ResourceCollector: the query for label '" + label + "' failed");
      locations.clear();
    }
    // Keeps the loads alive as one group until the last of them has finished.
    auto group = std::make_shared<std::vector<std::shared_ptr<engine::AssetLoad<T>>>>();
    // Set to the full count before any load starts, so a load that finishes at once cannot bring
    // it to zero early. The callbacks hold the group and the group holds the loads; clearing it at
    // zero breaks that cycle.
    auto remaining = std::make_shared<std::size_t>(locations.size());
    for (const auto& location : locations) {
      MarkBeginLoad();
      auto load = StartLoad<T>(location.address);
      group->push_back(load);
      std::string key = location.address;
      load->OnCompleted([&dict, key, generation, group, remaining](engine::AssetLoad<T>& done) {
        if (generation != generation_) return;
        dict[key] = done.result();
        MarkCompletedLoad();
        if (--*remaining == 0) group->clear();
      });
    }
    MarkCompletedLoad();  // every load of the label has been started and counted
  });
}

// The template's body is visible only in this source file, so callers elsewhere can link only to
// the types instantiated here.
template void ResourceCollector::AddResGroupToDict<engine::ObjectTemplate>(const std::string&,
                                                                            Dict<engine::ObjectTemplate>&,
                                                                            std::string_view);

// The counter is also 0 before anything has started, hence the flag.
bool ResourceCollector::IsLoadAllComplete() { return alreadyCollected_ && loadOKCounter_ == 0; }

void ResourceCollector::MarkBeginLoad() { --loadOKCounter_; }

void ResourceCollector::MarkCompletedLoad() { ++loadOKCounter_; }

std::shared_ptr<engine::ObjectTemplate> ResourceCollector::GetWeapon(const std::string& path) {
  return Lookup(weaponTemplates_, path, "weapon");
}

std::shared_ptr<engine::ObjectTemplate> ResourceCollector::GetMotor(const std::string& path) {
  return Lookup(motorTemplates_, path, "motorcycle");
}

std::shared_ptr<engine::AnimatorController> ResourceCollector::GetAnimator(const std::string& path) {
  return Lookup(playerAniCtlDict_, path, "animator");
}

std::shared_ptr<engine::ObjectTemplate> ResourceCollector::GetITOEffect(const std::string& key) {
  return Lookup(itoEffectDict_, key, "effect");
}

std::shared_ptr<engine::ObjectTemplate> ResourceCollector::GetTemplate(const std::string& key) {
  return Lookup(defaultTemplates_, key, "template");
}

std::shared_ptr<engine::ObjectTemplate> ResourceCollector::GetDriver() { return playerTemplate_; }

std::shared_ptr<engine::ObjectTemplate> ResourceCollector::GetTreasure() { return treasureTemplate_; }

void ResourceCollector::SetLabelQueryForTests(LabelQuery query) { labelQuery_ = std::move(query); }

// Held loads are discarded without being finished, and holding is switched off, so a test must ask
// for it again after a reset.
void ResourceCollector::ResetForTests() {
  ++generation_;
  weaponTemplates_.clear();
  motorTemplates_.clear();
  playerAniCtlDict_.clear();
  itoEffectDict_.clear();
  defaultTemplates_.clear();
  playerTemplate_.reset();
  treasureTemplate_.reset();
  loadOKCounter_ = 0;
  alreadyCollected_ = false;
  labelQuery_ = nullptr;
  holdLoads_ = false;
  heldLoads_.clear();
}

namespace {
const engine::ResetRegistration kReset("ResourceCollector", &ResourceCollector::ResetForTests);
}  // namespace

}  // namespace halvik

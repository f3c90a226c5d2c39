#pragma once
// Loads, once per process during the splash, every object template and animator controller the race
// creates in bulk (motorcycles, weapons, the rider and its animators, the treasure box, and everything
// labelled "ito_effect" or "default"), so the race creates them from memory without loading.
//
// A key enters its map with no value when its load starts and gets its value when the load finishes.
// The pending-load counter is minus the number of loads started and not finished; every begin is marked
// before its load can finish, and a label's own mark stays open until all of its asset loads are
// counted, so IsLoadAllComplete cannot turn true while anything started is still pending.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets.h"

namespace engine {
class ObjectTemplate;
class AnimatorController;
}  // namespace engine

namespace halvik {

class ResourceCollector {
 public:
  template <class T>
  using Dict = std::map<std::string, std::shared_ptr<T>, std::less<>>;

  // Starts all preloads; later calls do nothing.
  static void CollectOnSplash();
  // Preloading was started and every load it started has finished (successfully or not).
  static bool IsLoadAllComplete();
  static void MarkBeginLoad();
  static void MarkCompletedLoad();

  // Lookups by the key the preload used; null while the load is pending, after a failed load, and for
  // a key that was never preloaded (logged: that is the caller's mistake).
  static std::shared_ptr<engine::ObjectTemplate> GetWeapon(const std::string& path);
  static std::shared_ptr<engine::ObjectTemplate> GetMotor(const std::string& path);
  static std::shared_ptr<engine::AnimatorController> GetAnimator(const std::string& path);
  static std::shared_ptr<engine::ObjectTemplate> GetITOEffect(const std::string& key);
  static std::shared_ptr<engine::ObjectTemplate> GetTemplate(const std::string& key);
  static std::shared_ptr<engine::ObjectTemplate> GetDriver();
  static std::shared_ptr<engine::ObjectTemplate> GetTreasure();

  // Loads every asset carrying `label` (of the kind T is loaded from) into `dict` under its address.
  // The query for the label's locations completes on a later frame; a query that throws counts as
  // finished (logged), so the start-up gate never waits for it for ever.
  template <class T>
  static void AddResGroupToDict(const std::string& label, Dict<T>& dict, std::string_view kind);

  // How a label's locations are found (engine::Assets::WithLabel unless replaced by a test).
  using LabelQuery = std::function<std::vector<engine::AssetLocation>(std::string_view label, std::string_view kind)>;
  static void SetLabelQueryForTests(LabelQuery query);

  // Tests: while held, loads wait until FinishHeldLoadForTests finishes them, in any order.
  static void HoldLoadsForTests(bool hold) { holdLoads_ = hold; }
  static std::size_t HeldLoadCountForTests();
  // Finishes the held load at `index` (of those still held), as the asset system would.
  static void FinishHeldLoadForTests(std::size_t index);

  // Forgets everything (tests); completions of loads started before are ignored.
  static void ResetForTests();

  static int loadOKCounter() { return loadOKCounter_; }

 private:
  static inline Dict<engine::ObjectTemplate> weaponTemplates_;
  static inline Dict<engine::ObjectTemplate> motorTemplates_;
  static inline Dict<engine::AnimatorController> playerAniCtlDict_;
  static inline Dict<engine::ObjectTemplate> itoEffectDict_;
  static inline Dict<engine::ObjectTemplate> defaultTemplates_;
  static inline std::shared_ptr<engine::ObjectTemplate> playerTemplate_;
  static inline std::shared_ptr<engine::ObjectTemplate> treasureTemplate_;
  static inline int loadOKCounter_ = 0;
  static inline bool alreadyCollected_ = false;
  // Bumped by ResetForTests so completions of earlier loads are dropped.
  static inline int generation_ = 0;
  static inline LabelQuery labelQuery_;
  static inline bool holdLoads_ = false;
  static inline std::vector<std::function<void()>> heldLoads_;

  template <class T>
  static std::shared_ptr<engine::AssetLoad<T>> StartLoad(const std::string& address);
  static std::shared_ptr<engine::AssetLoad<engine::ObjectTemplate>> StartTemplateLoad(std::string_view name);
};

}  // namespace halvik

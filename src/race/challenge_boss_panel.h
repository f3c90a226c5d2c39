#pragma once
// The boss-challenge list ("UI/Prefabs/ChallengeBossPanel"): one row per unlocked boss theme. Its statics
// keep the persisted unlock state ("boss_" + theme key: present once unlocked, the value counts the boss
// levels won and is the index of the next one) and carry the chosen boss race across the scene reload.
// The theme manager unlocks through this header, so it stays small.

#include <functional>
#include <string>

#include "engine/node.h"
#include "framework/popup_panel.h"

namespace halvik {

class LevelTemplate;
class ThemeTemplate;

class ChallengeBossPanel final : public PopupPanel {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/ChallengeBossPanel";

  // The boss race under way: set by a row's play button, cleared by CompleteGame.
  static inline const ThemeTemplate* CurBossThemeTemplate = nullptr;
  static inline const LevelTemplate* CurLevelTemplate = nullptr;
  static inline int CurBossLevel = 0;
  // The home page reopens the list when it next comes up.
  static inline bool enterNormalOpen = false;

  // Loads the layout; on arrival opens the list under `parent` with `closeCallback` on onClose.
  static void Create(engine::Node* parent, std::function<void()> closeCallback);
  // Raises the theme's stored boss level to `level` (never lowers it) and saves.
  static void UnlockBoss(const std::string& bossTheme, int level);
  // The same for the theme at `index` of the boss-challenge theme list; beyond the list nothing.
  static void UnlockBoss(int index, int level);
  static int GetUnlockBossCount();
  // Ends a boss race: a win unlocks the theme's next boss level; the choice is cleared either way.
  static void CompleteGame(bool isWin);

  void OnCreate() override;
  void OnDestroy() override;

  // "BossGrids" and its row template, the child "ChallengeBossItem" (kept inactive).
  engine::Ref<engine::Node> content;
  engine::Ref<engine::Node> itemTemplate;

 private:
  void OnClickClose();
  bool closed_ = false;
};

}  // namespace halvik

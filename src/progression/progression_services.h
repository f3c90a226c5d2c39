#pragma once
// Services the progression code (and the framework's dialogs) reach through hooks rather than through
// the application root, so they stay testable without one: the running platform layer, the toast and the
// rating dialog. The application root fills them at its creation (tests set fakes). Also the
// boss-challenge unlock, which the race scene's boss-challenge panel will own.

#include <functional>
#include <string>

namespace halvik {

class HalvikApplication;
class LevelTemplate;
class ThemeTemplate;

struct ProgressionServices {
  // The running platform layer (the application root once it exists); null means no platform: no
  // advertisement is available and purchases are refused.
  static inline HalvikApplication* application = nullptr;
  // Tips.Show(text, y, fontSize, seconds).
  static inline std::function<void(const std::string&, float, int, float)> showToast;
  // RateBox.Show(choice): the dialog answers true for a like.
  static inline std::function<void(std::function<void(bool)>)> openRateBox;
};

// The boss-challenge panel's unlock: raises "boss_" + the theme row's key to at least `level` and saves.
class ChallengeBossPanel {
 public:
  static void UnlockBoss(int index, int level);
  // The boss challenge chosen for the next race, kept across the scene reload.
  static inline const ThemeTemplate* CurBossThemeTemplate = nullptr;
  static inline const LevelTemplate* CurLevelTemplate = nullptr;
};

}  // namespace halvik

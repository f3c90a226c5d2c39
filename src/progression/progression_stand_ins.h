#pragma once
// Stand-ins for services the progression code calls that other folders do not offer yet: the running
// platform layer (the application root's instance), the toast, the rating dialog and the boss-challenge
// unlock. Each is a plain hook, so the real owner can take it over without touching the callers.

#include <functional>
#include <string>

class HalvikApplication;

struct ProgressionServices {
  // The running platform layer (GameApplication::Instance once it exists); null means no platform: no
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
};

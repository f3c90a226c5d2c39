#pragma once
// The endless level sequence: the build's theme ring, the count of completed levels (playTimes), the
// current theme and level, and a failure count per level. Theme applies a theme's look to the scene.

#include <memory>
#include <vector>

namespace halvik {

class ThemeTemplate;
class LevelTemplate;

}  // namespace halvik

namespace engine {
class Material;
}

namespace halvik {

class Theme {
 public:
  explicit Theme(const ThemeTemplate& row) : template_(&row) {}
  Theme* next = nullptr;
  const ThemeTemplate* template_ = nullptr;
  std::shared_ptr<engine::Material> skybox;
  // Fog colour and distances, skybox, shadows of the first light, the main camera's far clip.
  void SetupGlobalEnvironment();

 private:
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class ThemeManager {
 public:
  static ThemeManager& Instance();
  static void Reset();

  int playTimes() const { return playTimes_; }
  Theme* currentTheme = nullptr;
  const LevelTemplate* currentLevel = nullptr;
  int currentLevelIndexInTheme = 0;
  int currentThemeIndexInThemeList = 0;
  std::vector<std::unique_ptr<Theme>> themes;
  int mTotalLevelCount = 0;

  int cycleIndex() const { return mTotalLevelCount > 0 ? playTimes_ / mTotalLevelCount : 0; }
  int currentLevelfailedTimes() const;
  void SetCurrentLevelfailedTimes(int value);
  void RefreshData();
  void CompleteGame();
  void JumpToPreLevel();

 private:
  ThemeManager();
  int playTimes_ = 0;
  static inline std::unique_ptr<ThemeManager> instance_;
};

}  // namespace halvik

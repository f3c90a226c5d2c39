/*
 * Maps a single ever-growing count of completed levels onto a theme and a level, and applies a
 * theme's look to the scene. The constructor picks the theme column for the platform channel,
 * links the themes into a ring and reads the stored count. RefreshData derives the current theme
 * and level from that count, so each change to the count has to be followed by it. CompleteGame
 * and JumpToPreLevel move the count by one, save it and then refresh.
 */
#include "progression/theme_manager.h"

#include <string>

#include "data/world_tables.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "platform/halvik_application.h"
#include "platform/sdk_controller.h"
#include "platform/track_data.h"
#include "progression/game_manager.h"
#include "progression/player_gaming_grade_data.h"
#include "progression/progression_services.h"
#include "race/challenge_boss_panel.h"

namespace halvik {

// Applies only what the row specifies. Fog distances need both values above 0 and the far clip
// needs a positive value; otherwise the scene keeps its present settings. Shadows are only ever
// switched off here, so a row with shadows leaves the light as it is.
void Theme::SetupGlobalEnvironment() {
  const ThemeTemplate& row = *template_;
  engine::RenderSettings::SetFogColor(
      engine::Color(static_cast<float>(row.fogR) / 255.0f, static_cast<float>(row.fogG) / 255.0f,
                    static_cast<float>(row.fogB) / 255.0f, 1.0f));
  // The material is kept after the first load, so later calls set it at once without loading
  // again.
  if (!skybox) {
    auto load = engine::Assets::LoadAsync<engine::Material>("Assets/Game/Resources_moved/" + row.skybox + ".mat");
    // The theme may be gone when the load completes; the load only reaches it through a weak handle.
    std::weak_ptr<int> alive = alive_;
    load->OnCompleted([this, alive](engine::AssetLoad<engine::Material>& done) {
      if (alive.expired() || !done.succeeded()) return;
      skybox = done.result();
      engine::RenderSettings::SetSkybox(skybox);
    });
  } else {
    engine::RenderSettings::SetSkybox(skybox);
  }
  if (row.fogStart > 0 && row.fogEnd > 0) {
    engine::RenderSettings::SetFogStartDistance(static_cast<float>(row.fogStart));
    engine::RenderSettings::SetFogEndDistance(static_cast<float>(row.fogEnd));
  }
  if (!row.hasShadow) {
    if (engine::Light* light = engine::Light::First()) light->SetShadows(engine::LightShadows::None);
  }
  if (row.cameraClipFar > 0) {
    if (engine::Camera* camera = engine::Camera::main()) camera->SetFarClipPlane(static_cast<float>(row.cameraClipFar));
  }
}

ThemeManager& ThemeManager::Instance() {
  if (!instance_) instance_.reset(new ThemeManager());
  return *instance_;
}

void ThemeManager::Reset() { instance_.reset(); }

namespace {

// Every branch returns the address of a list inside the configuration, so the result is not null
// and stays valid as long as the configuration does.
const std::vector<const ThemeTemplate*>* Column(const ThemeListTemplate& list) {
  HalvikApplication* app = ProgressionServices::application;
  // Without a platform layer the stand-alone default channel holds.
  auto channel = app ? app->channel() : HalvikApplication::Channel::brackfen_h5;
  switch (channel) {
    case HalvikApplication::Channel::android_googleplay: return &list.Android_overseaList;
    case HalvikApplication::Channel::ios_appstore: return &list.iOS_overseaList;
    case HalvikApplication::Channel::ios_kelvox:
    case HalvikApplication::Channel::ios_inland: return &list.iOS_inlandList;
    case HalvikApplication::Channel::brackfen_h5: return &list.Brackfen_H5List;
    default: return &list.Android_inlandList;
  }
}

void ToNative(const std::string& key, const std::string& value) {
  if (HalvikApplication* app = ProgressionServices::application) app->SetKeyValue2NativeCode(key, value);
}

}  // namespace

ThemeManager::ThemeManager() {
  const MainTemplate* config = GameManager::config;
  if (config && config->themes) {
    for (const ThemeTemplate* row : *Column(*config->themes)) {
      if (!row) continue;
      themes.push_back(std::make_unique<Theme>(*row));
    }
  }
  for (std::size_t i = 0; i < themes.size(); ++i) {
    // The modulo closes the ring: the last theme leads to the first, and a lone theme leads to
    // itself.
    themes[i]->next = themes[(i + 1) % themes.size()].get();
    mTotalLevelCount += static_cast<int>(themes[i]->template_->levelList.size());
  }
  if (mTotalLevelCount == 0) engine::Log::Error("ThemeManager: the theme column holds no level");
  playTimes_ = SDKControllerBase::GetInt("gamePlayTimes", 0);
  // Sends the one-based number of the level to be played next, so a count of 0 is sent as 1.
  ToNative("play_lev", std::to_string(playTimes_ + 1));
  // Must come last, since it reads the themes, the total level count and the play count set above.
  RefreshData();
}

void ThemeManager::RefreshData() {
  if (mTotalLevelCount <= 0) {
    currentTheme = themes.empty() ? nullptr : themes.front().get();
    currentLevel = nullptr;
    currentLevelIndexInTheme = 0;
    currentThemeIndexInThemeList = 0;
    return;
  }
  // Wraps the count into the range from 0 to the total minus 1. The second addition and modulo
  // handle a negative stored count: with 12 levels, -1 becomes 11.
  int i = ((playTimes_ % mTotalLevelCount) + mTotalLevelCount) % mTotalLevelCount;
  // Walks the themes, subtracting each one's level count until the remainder falls inside one.
  // With themes of 5 and 7 levels and a count of 18, the remainder is 6; the first theme is
  // passed, leaving 1, so the second theme's level at index 1 is current.
  for (std::size_t t = 0; t < themes.size(); ++t) {
    currentThemeIndexInThemeList = static_cast<int>(t);
    const auto& levels = themes[t]->template_->levelList;
    int count = static_cast<int>(levels.size());
    if (i < count) {
      currentTheme = themes[t].get();
      currentLevel = levels[static_cast<std::size_t>(i)];
      currentLevelIndexInTheme = i;
      return;
    }
    // Runs for each theme passed on the way, and again on every refresh, so UnlockBoss has to
    // tolerate repeated calls for the same theme.
    ChallengeBossPanel::UnlockBoss(static_cast<int>(t), 0);
    i -= count;
  }
}

// The key uses the running count, not the position in the cycle, so a level met again in a later
// cycle starts a new tally. With 12 levels, counts 3 and 15 are the same level but have separate
// keys.
int ThemeManager::currentLevelfailedTimes() const {
  return SDKControllerBase::GetInt("failedTimes_" + std::to_string(playTimes_), 0);
}

void ThemeManager::SetCurrentLevelfailedTimes(int value) {
  SDKControllerBase::SetInt("failedTimes_" + std::to_string(playTimes_), value);
  engine::Prefs::Save();
}

// Here p is the zero-based number of the level just finished, taken before the count moves. A
// failure count for that level must be written before this call, because the key changes with the
// count.
void ThemeManager::CompleteGame() {
  int p = playTimes_;
  if (GameManager::isPlayIn24hours()) {
    // The number in each label is p + 2, the same number sent as play_lev below: p of 8 gives
    // level_10th.
    const char* desc = p == 8    ? "level_10th"
                       : p == 13 ? "level_15th"
                       : p == 18 ? "level_20th"
                       : p == 26 ? "level_28th"
                       : p == 33 ? "level_35th"
                                 : nullptr;
    if (desc) GameManager::TrackWithEventToken("gt_day_level", desc);
  }
  using T = TrackData::TrackType;
  static constexpr T kFirst[] = {T::firstLevelUserCount,   T::secondLevelUserCount, T::thirdLevelUserCount,
                                 T::fourthLevelUserCount,  T::fifthLevelUserCount,  T::sixthLevelUserCount,
                                 T::seventhLevelUserCount, T::eighthLevelUserCount, T::ninthLevelUserCount};
  static constexpr T kTeens[] = {T::eleventhLevelUserCount, T::twelfthLevelUserCount, T::thirteenthLevelUserCount,
                                 T::fourteenthLevelUserCount, T::fifteenthLevelUserCount};
  // The arrays name level p + 1, so kFirst[0] is the first level and kTeens[0], at p of 10, the
  // eleventh. The bounds keep both lookups inside their arrays; a p of 9 matches no branch and
  // sends nothing.
  if (p >= 0 && p <= 8) SDKControllerBase::Track(kFirst[p]);
  else if (p >= 10 && p <= 14) SDKControllerBase::Track(kTeens[p - 10]);
  else if (p == 35) SDKControllerBase::Track(T::thirtySixthLevelUserCount);
  else if (p == 47) SDKControllerBase::Track(T::fortyEighthLevelUserCount);
  ToNative("play_lev", std::to_string(p + 2));
  playTimes_ = p + 1;
  SDKControllerBase::SetInt("gamePlayTimes", playTimes_);
  engine::Prefs::Save();
  RefreshData();
  PlayerGamingGradeData::Ins().SetStarCount(1);
  // Compares the count after the increase, so the event goes out when exactly appTagRegLv levels
  // are complete.
  if (playTimes_ == GameManager::appTagRegLv) GameManager::Track("register");
}

// Stops at 0 so the count cannot go negative. The failure tally of the earlier level becomes
// current again, as its key follows the count.
void ThemeManager::JumpToPreLevel() {
  if (playTimes_ == 0) return;
  --playTimes_;
  SDKControllerBase::SetInt("gamePlayTimes", playTimes_);
  engine::Prefs::Save();
  RefreshData();
}

}  // namespace halvik

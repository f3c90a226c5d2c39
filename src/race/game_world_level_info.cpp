/*
 * Drives the race HUD's strip and turns hits into floating numbers. OnCreate claims the shared
 * sCurrent slot, caches cameras, text prefixes and bar parts and hides the mode groups;
 * SetLevelTypeAndMode then opens a pre-race group where the mode has one, and Play swaps it for
 * the boss or in-race group. OnUpdate polls the boss's HP, or the map progress and the player's
 * rank, and punches a label or bar only when a remembered value changes. The hit methods choose
 * text and colour and end in MakeFloatingText, which projects a world anchor onto the canvas.
 */
#include "race/game_world_level_info.h"

#include <algorithm>
#include <optional>
#include <string>

#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/reset_registry.h"
#include "engine/templates.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect.h"
#include "features/one_life_levels_info.h"
#include "framework/halvik_utils.h"
#include "framework/panex_atlas.h"
#include "progression/challenge_manager.h"
#include "progression/game_manager.h"
#include "progression/theme_manager.h"
#include "world/boss.h"
#include "world/driver.h"
#include "world/game_world_map.h"
#include "world/map_unit_vehicle.h"
#include "world/motorcycle.h"
#include "world/motorcycle_ai.h"
#include "world/motorcycle_host.h"

namespace halvik {
namespace {

// Set by OnCreate and cleared by OnDestroy or the reset registration below. It is a static, so
// without the reset it would carry over from one run to the next.
engine::Ref<GameWorldLevelInfo> sCurrent;
const engine::ResetRegistration kReset("GameWorldLevelInfo", [] { sCurrent.reset(); });

constexpr engine::Color kMissColor(0, 1, 0, 1);
constexpr engine::Color kRed(1, 0, 0, 1);
constexpr engine::Color kRevengeColor(0.7058824f, 0, 1, 1);
constexpr engine::Color kBonusStartColor(0.99215686f, 0.40784314f, 0.5686275f, 1);
constexpr engine::Color kBonusProgressColor(0.93333334f, 0.29411766f, 0.32156864f, 1);
constexpr engine::Color kPlayedDot(0.4745098f, 1, 0.2549020f, 1);
constexpr engine::Color kCurrentDot(1, 0.78431374f, 0, 1);
constexpr engine::Color kComingDot(1, 1, 1, 1);

// Emphasised numbers are drawn larger than the template and stay a little longer.
constexpr float kEmphasis = 1.25f;
// A fade starts after kFadeDelay (0.85 s), so an emphasised number is gone at 0.85 + 0.35 = 1.2 s,
// inside its 2 s lifetime. Keep delay plus fade within the lifetime, or the copy vanishes while
// still visible.
constexpr float kEmphasisFade = 0.35f;
constexpr float kEmphasisLifetime = 2.0f;
constexpr float kPlainFade = 0.2f;
constexpr float kPlainLifetime = 1.5f;
constexpr float kVehicleRise = 2.0f;
// 0.85 s delay + 0.15 s fade = 1.0 s, exactly kVehicleLifetime, so there is no slack here to
// lengthen the fade alone.
constexpr float kVehicleFade = 0.15f;
constexpr float kVehicleLifetime = 1.0f;

// The theme strip: 20 units a level dot, plus room for the two theme icons.
constexpr float kDotPitch = 20.0f;
constexpr float kStripMargin = 320.0f;
constexpr float kTagRaise = 12.0f;

constexpr float kInfoBoxShift = 200.0f;
constexpr float kInfoBoxSlide = 0.3f;
constexpr float kInfoBoxFade = 0.15f;
constexpr float kInfoBoxHpTime = 0.6f;
constexpr float kInfoBoxHold = 2.0f;
constexpr float kInfoBoxBlinkDelay = 0.6f;
// Odd on purpose of the yoyo: legs run 1 to 0, 0 to 1 and so on, so the seventh ends at alpha 0.
// An even count would leave the box visible.
constexpr int kInfoBoxBlinks = 7;

// Null when the racer has no rider, and callers then draw no number.
engine::Node* TorsoBone(Motorcycle& motor) {
  const Driver* rider = motor.driver();
  return rider ? rider->torsoBone() : nullptr;
}

// Texts of active nodes whose name is a string key.
void LocaliseActiveTexts(engine::Node& root) {
  for (engine::ui::Text* text : root.GetAllInChildren<engine::ui::Text>(false)) {
    const std::string& name = text->node().name();
    if (name.starts_with('@')) text->SetText(GameManager::GetText(name));
  }
}

// Accepts a null node, so a layout without one of the optional groups still starts up.
void SetActive(const engine::Ref<engine::Node>& node, bool active) {
  if (node) node->SetActive(active);
}

// Crops a bar from its right end: z is the right side of the mask's padding, and the other three
// sides keep their values. Inset 0 shows the full bar, an inset equal to the bar's width hides it.
void SetRightInset(engine::ui::RectMask2D& mask, float inset) {
  engine::Vector4 padding = mask.padding();
  padding.z = inset;
  mask.SetPadding(padding);
}

float Width(const engine::ui::Rect& rect) { return rect.rect().width; }

}  // namespace

GameWorldLevelInfo* GameWorldLevelInfo::current() { return sCurrent.get(); }

GameWorldLevelInfo& GameWorldLevelInfo::Create(engine::Node& parent) {
  engine::Node& root = HalvikUtils::Instantiate(kLayout, &parent);
  return root.Add<GameWorldLevelInfo>();
}

GameWorldLevelInfo& GameWorldLevelInfo::Create(engine::Node& parent, LevelType type, GameScene::SceneMode mode) {
  GameWorldLevelInfo& info = Create(parent);
  info.SetLevelTypeAndMode(type, mode);
  return info;
}

// Kept as the designers wrote it; every channel above 1 saturates when drawn, so it shows opaque magenta.
engine::Color GameWorldLevelInfo::reboundColor() { return engine::Color(248, 0, 255, 200); }

// Order matters at the start: texts are localised while the layout's groups are still as designed,
// because the pass visits active nodes only. Hiding the groups first would leave their "@" texts
// untranslated.
void GameWorldLevelInfo::OnCreate() {
  sCurrent = this;
  LocaliseActiveTexts(node());
  // The prefixes are fetched once and kept, since hits can come in quick succession and each one
  // builds its text from them.
  localeText_crit = GameManager::GetText("@1014");
  localeText_lifeSteal = GameManager::GetText("@1015");
  localeText_retaliate = GameManager::GetText("@1016");
  localeText_rebound = GameManager::GetText("@1020");
  mainCamera_ = engine::Camera::main();
  // canvasCamera_ stays null when there is no parent canvas or its root canvas has no camera;
  // MakeFloatingText takes that as the sign to place copies in screen pixels.
  if (engine::ui::Canvas* canvas = node().GetInParent<engine::ui::Canvas>()) {
    engine::ui::Canvas* root = canvas->rootCanvas();
    canvasCamera_ = dynamic_cast<engine::Camera*>(root->worldCamera().get());
  }
  // Without the template the error is logged once here, and MakeFloatingText later returns null
  // without logging on every hit.
  flyNumber_ = vvaiFlyNumber();
  if (!flyNumber_) engine::Log::Error("GameWorldLevelInfo: the layout has no floating-number template \"aiFlyNumber\"");

  SetActive(vvlaunchNode(), false);
  SetActive(vvchallengeNode(), false);
  SetActive(vvinGameNode(), false);
  SetActive(vvbossNode(), false);
  SetActive(vvnewyearBeastNode(), false);
  if (vvaiInfoBox()) vvaiInfoBox_CanvasGroup()->SetAlpha(0);
  if (vvdescription()) vvdescription_Text()->SetText("");
  if (vvlevelIndex()) vvlevelIndex_Text()->SetText("");
  if (vvgameProgress()) {
    vvgameProgress_Image()->SetFillAmount(0);
    if (engine::Node* mark = vvgameProgress()->Child(0)) gameProgressMark = mark->Get<engine::ui::Rect>();
  }
  // The boss bar is found by child position, not by name: the bar's child 0 is the holder, whose
  // child 0 is the cropping mask and child 1 the end mark. Reordering these nodes in the layout
  // breaks the bar.
  if (engine::Ref<engine::Node> bar = vvbossHpBG(); bar && bar->ChildCount() > 0) {
    engine::Node* holder = bar->Child(0);
    bossHPMaskRectTrans = holder->Get<engine::ui::Rect>();
    if (engine::Node* mask = holder->Child(0)) bossHPMask = mask->Get<engine::ui::RectMask2D>();
    if (engine::Node* mark = holder->Child(1)) bossHPMark = mark->Get<engine::ui::Rect>();
  }
}

void GameWorldLevelInfo::OnDestroy() {
  // Clears the slot only if it still points here. When a new HUD is created before the old one is
  // destroyed, the new one stays current.
  if (sCurrent.get() == this) sCurrent.reset();
}

// Opens the pre-race group that Play later closes. It only turns groups on, relying on OnCreate
// having hidden them, so it is meant to run once per instance.
void GameWorldLevelInfo::SetLevelTypeAndMode(LevelType type, GameScene::SceneMode mode) {
  levelType = type;
  sceneMode = mode;
  switch (mode) {
    case GameScene::SceneMode::newyear:
      vvnewyearBeastNode()->SetActive(true);
      break;
    case GameScene::SceneMode::challenge: {
      vvchallengeNode()->SetActive(true);
      ChallengeManager& challenge = ChallengeManager::instance();
      vvchallengeTimes_Text()->SetText(GameManager::GetText("@26023", challenge.remainingTimes()));
      vvlevelIndex_Text()->SetText(std::to_string(challenge.levelIndex() + 1));
      // The strip loads asynchronously and the HUD may be gone when it arrives, so the callback
      // captures a Ref to the holder and tests it instead of touching this.
      engine::Ref<engine::Node> holder = vvchallengeLevelsNode();
      HalvikUtils::GetTempHandle(kChallengeLevelsLayout)
          ->OnCompleted([holder](engine::AssetLoad<engine::ObjectTemplate>& done) {
            if (!holder) return;
            if (!done.result()) {
              engine::Log::Warning("GameWorldLevelInfo: the challenge progress strip did not load");
              return;
            }
            engine::Templates::Instantiate(*done.result(), holder.get()).Add<OneLifeLevelsInfo>();
          });
      break;
    }
    case GameScene::SceneMode::challenge_boss:
      break;
    case GameScene::SceneMode::normal:
      // Bonus levels get their own colours and caption, normal levels a level number. A boss level
      // matches neither branch and leaves the number blank, but still gets the theme strip below.
      if (type == LevelType::bonus) {
        engine::Ref<engine::Node> inGame = vvinGameNode();
        if (engine::Node* bg = inGame->Find("start/bg")) bg->Get<Image>()->SetColor(kBonusStartColor);
        if (engine::Node* diamond = inGame->Find("start/diamond")) diamond->SetActive(true);
        vvgameProgress_Image()->SetColor(kBonusProgressColor);
        vvdescription_Text()->SetText(GameManager::GetText("@19001"));
      } else if (type == LevelType::normal) {
        vvlevelIndex_Text()->SetText(std::to_string(ThemeManager::Instance().playTimes() + 1));
      }
      InitThemeLevelInfo();
      break;
  }
}

// Builds one dot per level of the current theme by copying the layout's template dot. The caption
// is set before the theme check, so the level number still shows when there is no theme and the
// strip is skipped.
void GameWorldLevelInfo::InitThemeLevelInfo() {
  ThemeManager& themes = ThemeManager::Instance();
  vvlaunchNode()->SetActive(true);
  vvlevel_Text()->SetText(GameManager::GetText("@2022", themes.playTimes() + 1));
  const Theme* theme = themes.currentTheme;
  if (!theme || !theme->template_) {
    engine::Log::Error("GameWorldLevelInfo: no current theme for the level strip");
    return;
  }
  vvcurrentThemeIcon_Image()->SetSprite(PanexAtlas::GetSprite(theme->template_->icon));
  if (theme->next && theme->next->template_)
    vvnextThemeIcon_Image()->SetSprite(PanexAtlas::GetSprite(theme->next->template_->icon));

  const std::vector<const LevelTemplate*>& levels = theme->template_->levelList;
  const int n = static_cast<int>(levels.size());
  const int c = themes.currentLevelIndexInTheme;
  engine::Ref<engine::ui::Rect> strip = vvlevelInfoBg_Rect();
  // Five levels give 20 * 5 + 320 = 420 units; the height stays as laid out.
  strip->SetSizeDelta({kDotPitch * static_cast<float>(n) + kStripMargin, strip->sizeDelta().y});

  engine::Ref<engine::Node> dot = vvlevelNode();
  engine::Ref<engine::Node> holder = vvlevelNodes();
  for (int i = 0; i < n; ++i) {
    engine::Node& copy = engine::Templates::Instantiate(*dot, holder.get());
    // Centres the row on x = 0. With n = 5 the first dot sits at -20 * 0.5 * 4 = -40 and the rest
    // follow at -20, 0, 20 and 40.
    const float x = -kDotPitch * 0.5f * static_cast<float>(n - 1) + kDotPitch * static_cast<float>(i);
    // A laid-out node's local position is its anchored position (the dots are centred in their holder).
    if (auto* rect = copy.Get<engine::ui::Rect>()) {
      rect->SetAnchoredPosition({x, 0});
    } else {
      copy.SetLocalPosition({x, 0, 0});
    }
    copy.Get<Image>()->SetColor(i < c ? kPlayedDot : i == c ? kCurrentDot : kComingDot);
    // A null row in the level list counts as a normal level, so it still gets a plain dot and the
    // spacing holds.
    const LevelType type = levels[static_cast<std::size_t>(i)] ? levels[static_cast<std::size_t>(i)]->type : LevelType::normal;
    // Only bonus and boss dots keep the "tag" icon; it is destroyed on the copy, never on the
    // template, so later dots still have theirs.
    if (type != LevelType::bonus && type != LevelType::boss) {
      if (engine::Node* tag = HalvikUtils::FindNodeByName(&copy, "tag")) engine::Destroy(*tag);
      continue;
    }
    if (auto* rect = copy.Get<engine::ui::Rect>()) rect->SetSizeDelta(rect->sizeDelta() + engine::Vector2(0, kTagRaise));
    engine::Node* tag = HalvikUtils::FindNodeInAllChildren(&copy, "tag");
    if (!tag) continue;
    tag->Get<Image>()->SetSprite(PanexAtlas::GetSprite(type == LevelType::bonus ? "game_diamond" : "home_levelboss"));
    // Only a tag is animated, so a current level of another type is marked by its colour alone.
    if (i == c) engine::Tween::PunchRotation(*tag, {0, 0, 16}, 1, 10, 1).SetLoops(-1);
  }
  // Hidden last, once every copy is made: the template is not itself one of the dots.
  dot->SetActive(false);
}

// Closes every pre-race group without asking which one was open, then picks by level type. The
// mode matters only for the boss title, so SetLevelTypeAndMode has to come first.
void GameWorldLevelInfo::Play() {
  SetActive(vvlaunchNode(), false);
  SetActive(vvchallengeNode(), false);
  SetActive(vvnewyearBeastNode(), false);
  if (levelType == LevelType::boss) {
    vvbossNode()->SetActive(true);
    vvbossTitle_Text()->SetText(GameManager::GetText(sceneMode == GameScene::SceneMode::newyear ? "@29008" : "@20002"));
  } else {
    vvinGameNode()->SetActive(true);
  }
}

void GameWorldLevelInfo::Show() {
  engine::Ref<CanvasGroup> group = vvGameWorldLevelInfo_CanvasGroup();
  group->SetAlpha(1);
  group->SetInteractable(true);
  group->SetBlocksRaycasts(true);
}

// Works on the canvas group and leaves the node active, so OnUpdate is not stopped and the values
// are current when Show is called. Raycasts go off too, otherwise the invisible HUD would still
// catch touches.
void GameWorldLevelInfo::Hide() {
  engine::Ref<CanvasGroup> group = vvGameWorldLevelInfo_CanvasGroup();
  group->SetAlpha(0);
  group->SetInteractable(false);
  group->SetBlocksRaycasts(false);
}

void GameWorldLevelInfo::OnUpdate() {
  if (levelType == LevelType::boss) {
    UpdateBossLevel();
    return;
  }
  UpdateProgress();
}

// Redraws only when the HP differs from the last drawn value; lastBossHP starts at -1, so a boss
// at full HP is drawn on its first update. With 300 of 1200 HP and a bar 400 wide, f = 0.25, the
// right inset is 300 and the mark stands at x = 100.
void GameWorldLevelInfo::UpdateBossBar(int hp, int maxHP) {
  if (hp == lastBossHP) return;
  lastBossHP = hp;
  // A maximum of 0 or less gives an empty bar instead of a division by zero, and the clamp keeps
  // the mark on the bar when HP is outside 0 to maxHP.
  float f = maxHP > 0 ? static_cast<float>(hp) / static_cast<float>(maxHP) : 0.0f;
  f = std::clamp(f, 0.0f, 1.0f);
  const float length = bossHPMaskRectTrans ? Width(*bossHPMaskRectTrans) : 0.0f;
  if (bossHPMask) SetRightInset(*bossHPMask, (1 - f) * length);
  if (bossHPMark) bossHPMark->SetAnchoredPosition({f * length, 0});
  engine::Ref<engine::Node> bar = vvbossHpBG();
  // Ends the running punch first, so quick hits do not stack their offsets. The new one runs on
  // unscaled time and keeps its pace in slow motion.
  engine::Tween::Kill(*bar);
  engine::Tween::PunchPosition(*bar, {0, 12, 0}, 1, 10, 1).SetUpdate(true);
}

// The boss reference is null until the race scene sets it and again once the boss is gone; both
// cases show an empty bar.
void GameWorldLevelInfo::UpdateBossLevel() {
  Boss* target = boss.get();
  if (!target) {
    EmptyBossBar();
    return;
  }
  UpdateBossBar(target->HP(), target->template_().maxHP);
}

void GameWorldLevelInfo::EmptyBossBar() {
  if (bossHPMask && bossHPMaskRectTrans) SetRightInset(*bossHPMask, Width(*bossHPMaskRectTrans));
  if (bossHPMark) bossHPMark->SetAnchoredPosition({0, 0});
}

void GameWorldLevelInfo::UpdateProgress() {
  if (GameWorldMap* map = gameWorldMap.get()) {
    engine::Ref<Image> fill = vvgameProgress_Image();
    fill->SetFillAmount(map->gameProgress);
    // Uses the fill amount read back from the image, so the mark sits at the edge actually drawn.
    if (gameProgressMark) gameProgressMark->SetAnchoredPosition({Width(*vvgameProgress_Rect()) * fill->fillAmount(), 0});
  }
  // Only normal levels show a rank; on a bonus level this label holds the caption from
  // SetLevelTypeAndMode and must not be overwritten.
  if (levelType != LevelType::normal) return;
  MotorcycleHost* player = host.get();
  // This runs every update, so without the comparison the label would restart its punch each time.
  // lastRank starts at -1, which lets a first rank through.
  if (!player || player->rank == lastRank) return;
  lastRank = player->rank;
  engine::Ref<engine::Node> label = vvdescription();
  vvdescription_Text()->SetText(GameManager::GetRank(lastRank));
  engine::Tween::Kill(*label);
  engine::Tween::PunchPosition(*label, {12, 0, 0}, 1, 10, 1).SetUpdate(true);
}

void GameWorldLevelInfo::ShowMiss(Motorcycle& motor) { ShowOverRider(motor, "Miss", kMissColor); }

void GameWorldLevelInfo::ShowReboundHP(Motorcycle& motor, int hpValue) {
  ShowOverRider(motor, localeText_rebound + std::to_string(hpValue), reboundColor());
}

void GameWorldLevelInfo::ShowAbsorbHP(Motorcycle& motor, int hpValue) {
  ShowOverRider(motor, localeText_lifeSteal + std::to_string(hpValue), kRed);
}

void GameWorldLevelInfo::ShowReboundHP(Boss& target, int hpValue) {
  ShowFloatingText(target.GetGunAttackPosition(), localeText_rebound + std::to_string(hpValue), reboundColor(),
                   kEmphasis, kEmphasisFade, kEmphasisLifetime);
}

MotorcycleHost* GameWorldLevelInfo::player() const { return host.get(); }

void GameWorldLevelInfo::SetPlayer(MotorcycleHost& motor) { host = &motor; }

void GameWorldLevelInfo::ShowAttackBoss(Boss& target, int danmage, bool isRockt) {
  MotorcycleHost* player = host.get();
  if (!player) return;
  Driver* rider = player->driver();
  // Both flags are read, so both are cleared whatever the first says.
  const bool critical = rider && rider->LastAttckIsCritical();
  const bool revenge = rider && rider->LastAttckIsRevenge();
  std::optional<engine::Color> color;
  // Later lines win: revenge replaces the critical colour and a rocket replaces both. Both
  // prefixes still appear, so a critical revenge hit of 120 reads crit prefix, retaliate prefix,
  // then "120".
  if (critical) color = kRed;
  if (revenge) color = kRevengeColor;
  if (isRockt) color = kRed;
  const bool emphasised = critical || revenge || isRockt;
  std::string text = (critical ? localeText_crit : std::string()) + (revenge ? localeText_retaliate : std::string()) +
                     std::to_string(danmage);
  // Falls back to the boss's own position when it has no text target, so the damage is still
  // shown.
  engine::Node* anchor = target.flyTextTarget();
  MakeFloatingText(anchor ? anchor->position() : target.node().position(), text, color,
                   emphasised ? kEmphasis : 1.0f, emphasised ? kEmphasisFade : kPlainFade,
                   emphasised ? kEmphasisLifetime : kPlainLifetime, kAnchorRise);
}

void GameWorldLevelInfo::ShowOverRider(Motorcycle& motor, std::string_view text, engine::Color color) {
  engine::Node* bone = TorsoBone(motor);
  if (!bone) return;
  ShowFloatingText(bone->position(), text, color, kEmphasis, kEmphasisFade, kEmphasisLifetime);
}

void GameWorldLevelInfo::ShowAttackAI(MotorcycleAI& ai) {
  MotorcycleHost* player = host.get();
  Driver* rider = player ? player->driver() : nullptr;
  // Leaves before the critical and revenge flags are read, because reading them clears them.
  if (!rider || rider->lastATK < 1) return;
  const int atk = rider->lastATK;
  const bool critical = rider->LastAttckIsCritical();
  const bool revenge = rider->LastAttckIsRevenge();
  std::optional<engine::Color> color;
  if (critical) color = kRed;
  if (revenge) color = kRevengeColor;
  const bool emphasised = critical || revenge;
  // Unlike the boss numbers, the two emphases multiply: one flag gives 1.25, both give 1.25 * 1.25
  // = 1.5625.
  const float scale = (critical ? kEmphasis : 1.0f) * (revenge ? kEmphasis : 1.0f);
  std::string text = (critical ? localeText_crit : std::string()) + (revenge ? localeText_retaliate : std::string()) +
                     std::to_string(atk);
  if (engine::Node* bone = TorsoBone(ai)) {
    MakeFloatingText(bone->position(), text, color, scale, emphasised ? kEmphasisFade : kPlainFade,
                     emphasised ? kEmphasisLifetime : kPlainLifetime, kAnchorRise);
  }
  const MotorcycleAttributeTemplate* attribute = ai.attribute();
  const float maxHP = attribute && attribute->maxHP > 0 ? static_cast<float>(attribute->maxHP) : 1.0f;
  // The rival's HP already has the hit taken off, so adding atk gives the bar's starting point. HP
  // 30 after a hit of 20, out of 100, runs from 0.5 to 0.3. The bar is shown even when there was
  // no bone to hang the number on.
  ai.ShowHpBar(static_cast<float>(ai.HP + atk) / maxHP, static_cast<float>(ai.HP) / maxHP);
}

void GameWorldLevelInfo::ShowAttackVehicle(MapUnitVehicle& vehicle) {
  MotorcycleHost* player = host.get();
  Driver* rider = player ? player->driver() : nullptr;
  if (!rider || rider->lastATK < 1) return;
  const int atk = rider->lastATK;
  MakeFloatingText(vehicle.GetGunAttackPosition(), std::to_string(atk), std::nullopt, 1.0f, kVehicleFade,
                   kVehicleLifetime, kVehicleRise);

  // The info box and its tweens run on game time.
  engine::Ref<engine::ui::Rect> box = vvaiInfoBox_Rect();
  // The slide-in plays only when the box is not already out. Hits that land while it is showing
  // refresh its contents and restart its timing without moving it.
  if (!isAIInfoShow) {
    engine::Vector2 at = box->anchoredPosition();
    box->SetAnchoredPosition({at.x + kInfoBoxShift, at.y});
    engine::Tween::AnchorPosX(*box, 0, kInfoBoxSlide).SetEase(engine::Ease::OutBack);
    isAIInfoShow = true;
  }
  engine::Ref<CanvasGroup> group = vvaiInfoBox_CanvasGroup();
  // Drops the fade-out still waiting from the previous hit, which would otherwise close the box in
  // the middle of this one.
  engine::Tween::Kill(*group);
  engine::Tween::Fade(*group, 1, kInfoBoxFade);
  vvaiName_Text()->SetText(GameManager::GetText("@90021"));

  // Two running HP tweens would write the same mask in turn, so the old one goes before the new
  // one starts.
  aiInfoBoxHpTweener.Kill();
  engine::Ref<engine::Node> hpNode = vvaiHp();
  engine::Ref<engine::ui::RectMask2D> hpMask(hpNode->Get<engine::ui::RectMask2D>());
  const engine::ui::Rect* barRect = hpNode->parent() ? hpNode->parent()->Get<engine::ui::Rect>() : nullptr;
  const float length = barRect ? Width(*barRect) : 0.0f;
  const float maxHP = vehicle.HPMax > 0 ? static_cast<float>(vehicle.HPMax) : 1.0f;
  // As with rivals, HP is already reduced. HP 60 after a hit of 20, out of 100, on a bar 200 wide
  // moves the right inset from 40 to 80.
  const float from = static_cast<float>(vehicle.HP + atk) / maxHP;
  const float to = static_cast<float>(vehicle.HP) / maxHP;
  // Set at once, so the bar does not show the previous vehicle's value before the tween's first
  // step.
  SetRightInset(*hpMask, (1 - from) * length);
  aiInfoBoxHpTweener = engine::Tween::To([from] { return from; },
                                         [hpMask, length](float v) {
                                           if (hpMask) SetRightInset(*hpMask, (1 - v) * length);
                                         },
                                         to, kInfoBoxHpTime)
                           .SetEase(engine::Ease::OutBounce)
                           .SetTarget(*hpMask);

  engine::Ref<GameWorldLevelInfo> self(this);
  engine::Tween out = engine::Tween::Fade(*group, 0, kInfoBoxFade);
  // A destroyed vehicle makes the box blink out after 0.6 s; a surviving one keeps it up for 2 s
  // and fades it once. Both delays outlast the 0.15 s fade-in on the same group.
  if (vehicle.HP <= 0) {
    out.SetLoops(kInfoBoxBlinks, engine::LoopType::Yoyo).SetEase(engine::Ease::Linear).SetDelay(kInfoBoxBlinkDelay);
  } else {
    out.SetDelay(kInfoBoxHold);
  }
  out.OnComplete([self] {
    // Cleared only when the fade-out completes, so the next hit after that slides the box in
    // again. The Ref covers a HUD destroyed before then.
    if (self) self->isAIInfoShow = false;
  });
}

engine::Node* GameWorldLevelInfo::ShowFloatingText(engine::Vector3 anchor, std::string_view text, engine::Color color,
                                                   float scale, float fadeTime, float lifetime, float rise) {
  return MakeFloatingText(anchor, text, color, scale, fadeTime, lifetime, rise);
}

// Copies the template, places it over the world anchor, then starts three independent tweens:
// rise, fade and timed destruction. Callers get the copy back but do not own it, as it destroys
// itself after lifetime.
engine::Node* GameWorldLevelInfo::MakeFloatingText(engine::Vector3 anchor, std::string_view text,
                                                   std::optional<engine::Color> color, float scale, float fadeTime,
                                                   float lifetime, float rise) {
  engine::Node* flyNumber = flyNumber_.get();
  if (!flyNumber) return nullptr;
  engine::Node& copy = engine::Templates::Instantiate(*flyNumber);
  auto* label = copy.Get<engine::ui::Text>();
  if (label) {
    label->SetText(text);
    if (color) label->SetColor(*color);
  }
  copy.SetActive(true);
  // Becomes a sibling of the HUD root when there is a parent, so the root's canvas group, which
  // Hide sets to alpha 0, does not apply to it.
  copy.SetParent(node().parent() ? node().parent() : &node(), true);
  copy.SetLocalScale(engine::Vector3(scale, scale, scale));
  // Settle the copy's placement from the template now, so the layout keeps the position set below.
  if (auto* rect = copy.Get<engine::ui::Rect>()) (void)rect->anchoredPosition();

  // The cached main camera can be gone by now, so it is looked up again when the Ref is empty.
  // With none at all the copy is left where the template put it.
  if (!mainCamera_) mainCamera_ = engine::Camera::main();
  if (engine::Camera* eye = mainCamera_.get()) {
    // The rise is added in world space before projection; screen.z is then replaced by a fixed
    // depth in front of the canvas camera, whatever the anchor's distance.
    engine::Vector3 screen = eye->WorldToScreenPoint(anchor + engine::Vector3(0, rise, 0));
    screen.z = kCanvasDepth;
    // An overlay canvas has no camera: its world units are screen pixels.
    engine::Camera* canvasEye = canvasCamera_.get();
    copy.SetPosition(canvasEye ? canvasEye->ScreenToWorldPoint(screen) : engine::Vector3(screen.x, screen.y, 0));
  }

  // Relative to the position set above, so this must come after the placement.
  engine::Tween::LocalMoveY(copy, kRise, kRiseTime).SetRelative().SetEase(engine::Ease::Linear).SetUpdate(true);
  if (label) {
    engine::Tween::Fade(*label, 0, fadeTime).SetDelay(kFadeDelay).SetEase(engine::Ease::Linear).SetUpdate(true);
  }
  // Game time: slow motion keeps the faded copy a little longer.
  engine::Ref<engine::Node> handle(copy);
  // The Ref makes the call harmless if the copy was already destroyed, for instance together with
  // its parent.
  engine::Tween::DelayedCall(lifetime, [handle] {
    if (handle) engine::Destroy(*handle);
  }).SetTarget(copy);
  return &copy;
}

}  // namespace halvik

// The two garages through their scene files and the shipped content: the way in through the loading
// scene and back to the race scene, the item shown first, the locked look and its reveal, the arrows,
// the swipes, buying, trying and upgrading through the item panel, and the weapon stands.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/game_scenes.h"
#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/input/input.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_data.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/loading_scene.h"
#include "framework/panex_event.h"
#include "home/gem_get_box.h"
#include "home/motorcycle_scene.h"
#include "home/preview_motorcycle.h"
#include "home/shop_motor_item_property_page.h"
#include "home/shop_weapon_item_property_page.h"
#include "home/weapon_scene.h"
#include "platform/event_controller.h"
#include "platform/halvik_application_standalone.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"
#include "progression/shop_manager.h"
#include "race/game_scene.h"
#include "world/world_fixture.h"

namespace halvik {
namespace {

// The stand-alone platform with a rewarded video always ready, so a video the test finishes pays out.
class VideoApp : public HalvikApplicationStandaloneImp {
 public:
  // Only availability is overridden. The outcome of a video comes from the test, which sends the
  // events in FinishVideo.
  bool IsIncentivizedAdAvailable() override { return true; }
};

// Runs the registered scenes with the shipped items, so the tests choose items by property, such
// as owned or not, and assert that one exists. Open loads a garage and returns its controller,
// which the tests then drive directly.
class GarageSceneTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    engine::Screen::SetSize(720, 1280);
    // The component belongs to its node; the fixture keeps only a plain pointer and never deletes
    // it.
    app = &engine::Node::Create("app").Add<VideoApp>();
    ProgressionServices::application = app;
    GameManager::Init();
    Preload();
    RegisterScenes(false);
  }
  void TearDown() override {
    // The garages go before the shop whose items their panel and tag follow.
    engine::Scenes::Register("Empty", [](engine::Scene&) {});
    // Loading an empty scene removes the garage, and the two frames let the change finish before
    // the shop is reset further down.
    engine::Scenes::Load("Empty");
    Frames(2);
    // A choice left in these statics would decide which item the next garage shows first.
    MotorcycleScene::selected = nullptr;
    WeaponScene::selected = nullptr;
    GameManager::nowTrailWeaponData = nullptr;
    GameManager::nowTrailMotorData = nullptr;
    ProgressionServices::application = nullptr;
    ShopManager::Reset();
    WorldFixture::TearDown();
  }

  template <class Scene>
  Scene& Open(const char* name) {
    // Throws when the controller is missing, so the test stops with the scene's name and does not
    // go on with a null reference.
    engine::Scenes::Load(name);
    Frames(2);
    Scene* controller = engine::Scenes::FindFirst<Scene>();
    if (!controller) throw std::runtime_error(std::string("no controller in ") + name);
    return *controller;
  }
  MotorcycleScene& Motorcycles() { return Open<MotorcycleScene>("MotorcycleScene"); }
  WeaponScene& Weapons() { return Open<WeaponScene>("WeaponScene"); }

  // The first item of the list that is (or is not) owned.
  template <class Item>
  static Item* First(const std::vector<Item*>& items, bool owned) {
    // Gives the first match in list order, or null when there is none; callers assert the result
    // before using it.
    for (Item* item : items)
      if (item->getted == owned) return item;
    return nullptr;
  }
  static std::vector<engine::Color> Colours(engine::Node& model) {
    std::vector<engine::Color> colours;
    // Inactive renderers are included, and empty slots or materials without _Color are skipped.
    // The order follows the model's hierarchy, so the lists of two instances of one model can be
    // compared element by element.
    for (engine::Renderer* r : model.GetAllInChildren<engine::Renderer>(true))
      for (const auto& m : r->sharedMaterials())
        if (m && m->HasProperty("_Color")) colours.push_back(m->GetColor("_Color"));
    return colours;
  }
  // Alpha is ignored. An empty list returns false, so a model without any colour cannot pass as
  // darkened.
  static bool AllBlack(const std::vector<engine::Color>& colours) {
    for (const engine::Color& c : colours)
      if (c.r != 0 || c.g != 0 || c.b != 0) return false;
    return !colours.empty();
  }
  // Invokes the click event directly, without a pointer, so it also reaches a button that is
  // hidden.
  static void Press(engine::Ref<engine::Node> node) { node->Get<CustomButton>()->onClick.Invoke(); }
  // The height is fixed, so every drag in these tests is purely horizontal.
  static engine::ui::PointerEventData At(float x) {
    engine::ui::PointerEventData data;
    data.position = {x, 600};
    return data;
  }
  static void FinishVideo() {
    // The watched result is sent before the close, so the reward is already known when the video
    // ends.
    EventController::rewardVideoWatchOverEvent.Invoke(true);
    EventController::adsVideoCloseEvent.Invoke();
  }
  void SetGems(int gems) {
    const int now = GameManager::gem();
    if (gems > now) GameManager::AddGem(gems - now, "test");
    if (gems < now) GameManager::ReduceGem(now - gems, "test");
  }

  VideoApp* app = nullptr;
};

TEST_F(GarageSceneTest, BothGaragesAreReachedThroughTheLoadingSceneAndLeadBackToTheRaceScene) {
  struct Case {
    const char* scene;
    std::function<void()> choose;
    std::function<bool()> showsChoice;
    std::function<void()> back;
  };
  ShopManager& shop = ShopManager::Instance();
  ShopDataMotorcycle* motor = shop.motorcycles.back();
  ShopDataWeapon* weapon = shop.weapons.back();
  // The functions look the controller up at each call, because it does not exist until the loading
  // scene has finished and is gone again after the way back.
  const Case cases[] = {
      {"MotorcycleScene", [&] { MotorcycleScene::selected = motor; },
       [&] { auto* s = engine::Scenes::FindFirst<MotorcycleScene>(); return s && s->selectIndex() == motor->index; },
       [] { engine::Scenes::FindFirst<MotorcycleScene>()->vvgoback()->Get<CustomButton>()->onClick.Invoke(); }},
      {"WeaponScene", [&] { WeaponScene::selected = weapon; },
       [&] { auto* s = engine::Scenes::FindFirst<WeaponScene>(); return s && s->selectIndex() == weapon->index; },
       [] { engine::Scenes::FindFirst<WeaponScene>()->vvgoback()->Get<CustomButton>()->onClick.Invoke(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    // Clears the saved entry day, so the day checked below must have been written by this visit.
    engine::Prefs::DeleteAll();
    c.choose();
    LoadingScene::GotoScene(c.scene, "LoadingScene");
    // The limit of 300 frames keeps a load that never ends from hanging the test; the assertion
    // below then reports it.
    for (int i = 0; i < 300 && LoadingScene::Loading; ++i) Frames(1);
    ASSERT_FALSE(LoadingScene::Loading);
    EXPECT_TRUE(c.showsChoice());
    // The choice is used up on entry. Otherwise a later visit without a choice would show this
    // item again in place of the one in use.
    EXPECT_EQ(MotorcycleScene::selected, nullptr);
    EXPECT_EQ(WeaponScene::selected, nullptr);
    EXPECT_EQ(std::string(c.scene) == "MotorcycleScene" ? MotorcycleScene::lastEnterDays() : WeaponScene::lastEnterDays(),
              GameManager::nowDay());
    c.back();
    for (int i = 0; i < 600 && LoadingScene::Loading; ++i) Frames(1);
    EXPECT_NE(GameScene::current(), nullptr) << "back in the race scene";
  }
}

TEST_F(GarageSceneTest, WithoutAChoiceTheItemInUseIsShownAndTheArrowsStopAtTheEnds) {
  ShopManager& shop = ShopManager::Instance();
  MotorcycleScene& garage = Motorcycles();
  EXPECT_EQ(garage.selectIndex(), shop.selectedMotorcycle()->index);
  garage.SetSelectIndex(0);
  EXPECT_FALSE(garage.vvleftArrow()->activeSelf());
  EXPECT_TRUE(garage.vvrightArrow()->activeSelf());
  // The arrow is hidden here, but Press still invokes it, so the handler itself has to stop at the
  // first item.
  Press(garage.vvleftArrow());
  EXPECT_EQ(garage.selectIndex(), 0);
  Press(garage.vvrightArrow());
  EXPECT_EQ(garage.selectIndex(), 1);
  garage.SetSelectIndex(garage.mCount - 1);
  EXPECT_FALSE(garage.vvrightArrow()->activeSelf());
  garage.SetSelectIndex(garage.mCount);
  EXPECT_EQ(garage.selectIndex(), garage.mCount - 1) << "a position past the list is ignored";
  EXPECT_EQ(garage.vvname()->Get<engine::ui::Text>()->text(), shop.motorcycles.back()->name());
  EXPECT_TRUE(garage.vvNormalRoom()->activeSelf());
  EXPECT_FALSE(garage.vvIapRoom()->activeSelf());

  // An item sold in-app stands in the other room.
  shop.motorcycles[2]->getIAPIndex = 0;
  // The room is picked when the position is set, so the item is changed first. In-app index 0 is a
  // valid product, and that alone moves the stand.
  garage.SetSelectIndex(2);
  EXPECT_FALSE(garage.vvNormalRoom()->activeSelf());
  EXPECT_TRUE(garage.vvIapRoom()->activeSelf());
}

// Locked models are black under the lock; owned ones and the one on trial keep their colours. The
// record of what was darkened is dropped on every change and given back only to the model shown.
TEST_F(GarageSceneTest, LockedModelsAreDarkenedAndRevealedWithExactlyTheirOwnColours) {
  ShopManager& shop = ShopManager::Instance();
  ShopDataMotorcycle* owned = First(shop.motorcycles, true);
  ShopDataMotorcycle* locked = First(shop.motorcycles, false);
  // The shipped list must hold an owned and an unowned motorcycle on a fresh profile.
  ASSERT_TRUE(owned && locked);
  MotorcycleScene& garage = Motorcycles();

  garage.SetSelectIndex(owned->index);
  // Taken before any darkening, as the measure for the owned model when it is shown again later.
  const std::vector<engine::Color> ownedColours = Colours(garage.lastPrevMotor->node());
  EXPECT_FALSE(AllBlack(ownedColours));
  EXPECT_FALSE(garage.vvLock()->activeSelf());

  garage.SetSelectIndex(locked->index);
  ASSERT_TRUE(garage.lastPrevMotor);
  EXPECT_TRUE(AllBlack(Colours(garage.lastPrevMotor->node())));
  EXPECT_TRUE(garage.vvLock()->activeSelf());
  EXPECT_TRUE(garage.darkening.darkened());

  // Away to an owned model: the record goes with the locked one, and a reveal leaves the owned one alone.
  garage.SetSelectIndex(owned->index);
  EXPECT_FALSE(garage.darkening.darkened());
  EXPECT_TRUE(garage.darkening.originColorList.empty());
  EXPECT_TRUE(garage.darkening.originToggleList.empty());
  // With no record left, the reveal must change nothing. Colours remembered from the locked model
  // would otherwise land on the materials of the owned one.
  garage.ShowUnlock();
  EXPECT_EQ(Colours(garage.lastPrevMotor->node()).size(), ownedColours.size());
  EXPECT_FALSE(AllBlack(Colours(garage.lastPrevMotor->node())));

  // Back to the locked one and bought with gems: its own colours come back and the lock goes.
  garage.SetSelectIndex(locked->index);
  // A second instance, made while the shown model is still black, supplies the expected colours.
  // This also requires that darkening leaves the template's own materials alone, or the reference
  // would be black too.
  std::shared_ptr<engine::ObjectTemplate> original = ResourceCollector::GetMotor(locked->template_->prefabPath);
  engine::Node& reference = HalvikUtils::Instantiate(*original, nullptr, engine::Vector3::zero,
                                                     engine::Quaternion::identity, engine::Vector3::one);
  const std::vector<engine::Color> lockedColours = Colours(reference);
  engine::DestroyImmediate(&reference);
  // The terms are reduced to a plain gem sale: no level lock, no in-app product, which would take
  // the place of the gem button, and a price that the balance just covers.
  locked->unlockLevel = 0;
  locked->getIAPIndex = -1;
  locked->getGemPrice = 10;
  SetGems(10);
  // Selecting the same position again makes the panel take up the changed terms, and the next
  // frame draws them.
  garage.SetSelectIndex(locked->index);
  Frames(1);
  Press(engine::Ref<engine::Node>(HalvikUtils::FindNodeInAllChildren(&garage.node(), "GemBuy")));
  EXPECT_TRUE(locked->getted);
  // Every colour must match in value and order, alpha included, and without selecting the item
  // again.
  EXPECT_EQ(Colours(garage.lastPrevMotor->node()), lockedColours);
  EXPECT_FALSE(garage.vvLock()->activeSelf());
  EXPECT_EQ(shop.selectedMotorcycle(), locked);
}

TEST_F(GarageSceneTest, AMotorcycleOnTrialShowsInColourAndATrialRevealsTheShownModel) {
  ShopManager& shop = ShopManager::Instance();
  ShopDataMotorcycle* locked = First(shop.motorcycles, false);
  ASSERT_NE(locked, nullptr);
  // Set before the scene opens, so the model has to come up in colour without being darkened
  // first.
  GameManager::nowTrailMotorData = locked;
  MotorcycleScene& garage = Motorcycles();
  garage.SetSelectIndex(locked->index);
  EXPECT_FALSE(garage.vvLock()->activeSelf());
  EXPECT_FALSE(AllBlack(Colours(garage.lastPrevMotor->node())));

  GameManager::nowTrailMotorData = nullptr;
  // Removes the mark of a used trial, so that the trial can be started from the panel. The
  // selection below then darkens the model again, now that no trial is running.
  engine::Prefs::DeleteKey("TrailOnce_" + locked->id);
  garage.SetSelectIndex(locked->index);
  ASSERT_TRUE(garage.vvLock()->activeSelf());
  // Calls the panel's handler itself, so the result does not depend on which trial button the
  // layout shows.
  garage.shopMotorItemAttributePanel->OnClickTrial();
  FinishVideo();
  EXPECT_EQ(GameManager::nowTrailMotorData, locked);
  EXPECT_FALSE(garage.vvLock()->activeSelf());
  EXPECT_FALSE(AllBlack(Colours(garage.lastPrevMotor->node())));
}

TEST_F(GarageSceneTest, TheOffsetCurveIsLinearThenEasesTowardItsLimit) {
  // Up to 0.15 the offset equals the input. Beyond it the values fit 0.15 + 0.15 * d / (d + 1)
  // with d = |raw| - 0.15, and the sign is kept: 0.65 gives d = 0.5 and 0.15 + 0.05 = 0.2, while
  // 100 gives about 0.2985.
  struct Case {
    float raw, offset;
  } cases[] = {{0, 0}, {0.1f, 0.1f}, {0.15f, 0.15f}, {-0.15f, -0.15f}, {0.65f, 0.2f}, {-0.65f, -0.2f}, {100, 0.2985f}};
  for (const Case& c : cases) EXPECT_NEAR(MotorcycleScene::OffsetCurve(c.raw), c.offset, 1e-3) << c.raw;
  EXPECT_NEAR(MotorcycleScene::OffsetCurve(0.1501f), 0.1501f, 1e-3) << "continuous at 0.15";
  // The limit of 0.3 is approached but not reached, so the stage cannot be dragged away however
  // long the swipe is.
  EXPECT_LT(MotorcycleScene::OffsetCurve(1e6f), 0.3f);
}

// The stage follows the finger; past 0.2 (a drag of about 217 canvas units) it switches once and the
// swipe ends; short of it, or toward a missing neighbour, it springs back on release.
TEST_F(GarageSceneTest, AMotorcycleSwipeSwitchesOnceAndOtherwiseSpringsBack) {
  MotorcycleScene& garage = Motorcycles();
  PanexEvent& surface = *garage.vvFullScreenEvent()->Get<PanexEvent>();
  // Presses at one point and moves through the others without letting go, so a test can look at
  // the stage while the finger is still down.
  auto drag = [&](float from, std::vector<float> through) {
    engine::ui::PointerEventData down = At(from);
    surface.onPointerDown.Invoke(down);
    for (float x : through) {
      engine::ui::PointerEventData move = At(x);
      surface.onDrag.Invoke(move);
    }
  };
  auto release = [&] {
    engine::ui::PointerEventData up = At(0);
    surface.onPointerUp.Invoke(up);
    // Gives the stage time to spring back to its resting place.
    Frames(40);
  };
  // A position with neighbours on both sides, so a missing switch can only come from too short a
  // drag.
  garage.SetSelectIndex(3);
  drag(300, {500});  // 200 units: 0.197
  EXPECT_EQ(garage.selectIndex(), 3);
  // A unit of drag counts 0.003 before the curve: 200 units give 0.6, which becomes about 0.197,
  // just under the 0.2 that switches.
  EXPECT_NEAR(garage.vvMotorRoot()->localPosition().z, MotorcycleScene::OffsetCurve(0.6f), 1e-4);
  release();
  EXPECT_NEAR(garage.vvMotorRoot()->localPosition().z, 0, 1e-4);

  // The first move is 220 units, or 0.66 before the curve and about 0.2007 after it, so it already
  // switches. The moves to 700 and 900 would switch again if the swipe were still listening.
  drag(300, {520, 700, 900});  // right: the previous motorcycle, once
  EXPECT_EQ(garage.selectIndex(), 2);
  // The switch takes both handlers off the surface without waiting for the release. The next press
  // puts them back, as the drag to the left shows.
  EXPECT_FALSE(surface.onDrag.Contains(&garage, &MotorcycleScene::OnDragScreen));
  EXPECT_FALSE(surface.onPointerUp.Contains(&garage, &MotorcycleScene::OnTouchScreenUp));
  drag(600, {100});  // left: the next one
  EXPECT_EQ(garage.selectIndex(), 3);

  garage.SetSelectIndex(0);
  // 600 units come to about 0.243, past the switching point, yet with no previous motorcycle the
  // stage stays held between 0.2 and its limit.
  drag(100, {700});  // toward no neighbour
  EXPECT_EQ(garage.selectIndex(), 0);
  EXPECT_LT(garage.vvMotorRoot()->localPosition().z, 0.3f);
  EXPECT_GT(garage.vvMotorRoot()->localPosition().z, 0.2f);
  release();
  EXPECT_NEAR(garage.vvMotorRoot()->localPosition().z, 0, 1e-4);
}

TEST_F(GarageSceneTest, AWeaponSwipeSwitchesPast128UnitsAndEndsEitherWay) {
  WeaponScene& garage = Weapons();
  PanexEvent& surface = *garage.vvFullScreenEvent()->Get<PanexEvent>();
  // Moving right shows the previous weapon and moving left the next. The limit is strict: exactly
  // 128 units do not count.
  struct Case {
    const char* name;
    int from;
    float dx;
    int shown;
  } cases[] = {
      {"128 units right do nothing", 3, 128, 3},
      {"129 units right show the previous weapon", 3, 129, 2},
      {"129 units left show the next weapon", 3, -129, 4},
      {"outward on the first weapon", 0, 300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    garage.SetSelectIndex(c.from);
    engine::ui::PointerEventData down = At(300);
    surface.onPointerDown.Invoke(down);
    engine::ui::PointerEventData move = At(300 + c.dx);
    surface.onDrag.Invoke(move);
    EXPECT_EQ(garage.selectIndex(), c.shown);
    // Past the limit the drag handler is removed even when there is no neighbour to show, as on
    // the first weapon; at 128 units it stays.
    EXPECT_EQ(surface.onDrag.Contains(&garage, &WeaponScene::OnDragScreen), std::fabs(c.dx) <= 128);
  }
}

TEST_F(GarageSceneTest, SticksGrowAndSpinGunsFlashAndBothStandsBob) {
  ShopManager& shop = ShopManager::Instance();
  ShopDataWeapon *stick = nullptr, *gun = nullptr;
  for (ShopDataWeapon* w : shop.weapons) {
    if (!stick && w->template_->type == WeaponType::stick) stick = w;
    if (!gun && w->template_->type == WeaponType::gun) gun = w;
  }
  ASSERT_TRUE(stick && gun);
  WeaponScene& garage = Weapons();
  // Read before the stands have had time to move, as the base for the rise checked at the end.
  const float standY = garage.vvGunRoot()->localPosition().y;
  garage.SetSelectIndex(stick->index);
  EXPECT_EQ(garage.mLastWeaponObject->parent(), garage.vvWeaponRoot().get());
  // A stick starts at size zero in the moment it is selected and reaches full size within 30
  // frames.
  EXPECT_EQ(garage.mLastWeaponObject->localScale().x, 0);
  Frames(30);
  EXPECT_NEAR(garage.mLastWeaponObject->localScale().x, 1, 1e-3);
  Frames(60);  // 1.5 s in: half a turn
  // Ninety frames are 1.5 s, so the spin takes about 3 s for a full turn. The absolute value
  // accepts the half turn as 180 or -180.
  EXPECT_NEAR(std::fabs(garage.mLastWeaponObject->localEulerAngles().z), 180, 8);

  garage.SetSelectIndex(gun->index);
  EXPECT_EQ(garage.mLastWeaponObject->parent(), garage.vvGunRoot().get());
  // A gun hangs under its own stand and has its full size at once.
  EXPECT_EQ(garage.mLastWeaponObject->localScale().x, 1);
  Frames(90);
  EXPECT_GT(garage.vvGunRoot()->localPosition().y, standY + 0.1f) << "the stands bob up";
  // Both stands must stay at the same height, including the one that is empty.
  EXPECT_NEAR(garage.vvWeaponRoot()->localPosition().y - garage.vvGunRoot()->localPosition().y, 0, 1e-3);
}

TEST_F(GarageSceneTest, PlayEquipsTheShownItemAndLeavesForTheRace) {
  ShopManager& shop = ShopManager::Instance();
  ShopDataWeapon* other = nullptr;
  // There is no break, so the last owned weapon not in use is taken. If none exists, the second
  // weapon is granted, because playing needs an owned item other than the one already equipped.
  for (ShopDataWeapon* w : shop.weapons)
    if (w->getted && w != shop.selectedWeapon()) other = w;
  if (!other) {
    other = shop.weapons[1];
    other->Get("test");
  }
  WeaponScene& garage = Weapons();
  garage.SetSelectIndex(other->index);
  garage.mShopWeaponItemAttributePanel->onClickPlay.Invoke();
  EXPECT_EQ(shop.selectedWeapon(), other);
  EXPECT_TRUE(LoadingScene::Loading);
  EXPECT_EQ(LoadingScene::NextScene, "GameScene");
  // Lets the started load finish, so that it does not run on into the teardown.
  for (int i = 0; i < 600 && LoadingScene::Loading; ++i) Frames(1);
}

// The back key leaves for the race scene, unless a scene load is already running.
TEST_F(GarageSceneTest, TheBackKeyGoesBackUnlessASceneIsLoading) {
  for (bool loading : {true, false}) {
    SCOPED_TRACE(loading);
    Weapons();
    // The flag is set by hand with no load behind it. The marker in NextScene then shows whether
    // the back key asked for a scene: it has to survive in the first round and be replaced in the
    // second.
    LoadingScene::Loading = loading;
    LoadingScene::NextScene = "elsewhere";
    engine::Input::FeedKey(engine::kBackKey, true);
    Frames(1);
    // The key is released again, so that the second round sees a new press.
    engine::Input::FeedKey(engine::kBackKey, false);
    Frames(1);
    EXPECT_EQ(LoadingScene::NextScene, loading ? "elsewhere" : "GameScene");
    // Nothing else would clear the flag set by hand, and the loop below would run through all its
    // 600 frames.
    if (loading) LoadingScene::Loading = false;
    for (int i = 0; i < 600 && LoadingScene::Loading; ++i) Frames(1);
  }
}

TEST_F(GarageSceneTest, GemsShortHideThePanelUnderTheFreeGemsPopupUntilItCloses) {
  ShopManager& shop = ShopManager::Instance();
  ShopDataMotorcycle* locked = First(shop.motorcycles, false);
  ASSERT_NE(locked, nullptr);
  MotorcycleScene& garage = Motorcycles();
  garage.SetSelectIndex(locked->index);
  // Raises the panel's event directly, so neither the gem balance nor the item's price matters
  // here.
  garage.shopMotorItemAttributePanel->onGemBuyFailed.Invoke();
  // The panel is hidden through its alpha, at once, before the popup has appeared.
  EXPECT_EQ(garage.vvBottomPage()->Get<engine::ui::CanvasGroup>()->alpha(), 0);
  Frames(5);
  GemGetBox* box = engine::Scenes::FindFirst<GemGetBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->node().parent(), garage.vvPopupLayer().get());
  box->Close();
  EXPECT_EQ(garage.vvBottomPage()->Get<engine::ui::CanvasGroup>()->alpha(), 1);
}

TEST_F(GarageSceneTest, AnUpgradeRenamesTheItemAndPlaysItsEffect) {
  ShopManager& shop = ShopManager::Instance();
  ShopDataWeapon* weapon = shop.selectedWeapon();
  // The weapon in use must have a level left, or the upgrade would change nothing.
  ASSERT_FALSE(weapon->isMaxLevel());
  WeaponScene& garage = Weapons();
  const std::string before = garage.vvname()->Get<engine::ui::Text>()->text();
  // Upgrades the item itself and not through the panel, so the garage has to follow the item to
  // rename it and start the effect.
  weapon->Upgrade("test");
  EXPECT_NE(garage.vvname()->Get<engine::ui::Text>()->text(), before);
  EXPECT_EQ(garage.vvname()->Get<engine::ui::Text>()->text(), weapon->name());
  EXPECT_EQ(garage.vvupgradeEffectRoot()->ChildCount(), 1);
  // 150 frames are 2.5 s, half a second longer than the effect lasts.
  Frames(150);
  EXPECT_EQ(garage.vvupgradeEffectRoot()->ChildCount(), 0) << "the effect is gone after 2 s";
}

}  // namespace
}  // namespace halvik
